// Reading and writing the programs' text files: lines, items, the number forms, the case
// changes and the atomic replacement.

#include "datafiles/text_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "datafiles/descriptor.h"

namespace {

constexpr char kCtrlZ = 26;
// What a file is read and written in at a time.
constexpr size_t kBlock = size_t{64} * 1024;

int FileErrorNumber(int err) {
  switch (err) {
    case ENOENT:
      return 53;
    case ENOTDIR:
    case ENAMETOOLONG:
      return 76;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return 70;
    default:  // ENOSPC, EDQUOT, EFBIG among them: disk full
      return 61;
  }
}

[[noreturn]] void Fail(int err, const std::string& what, const std::string& path) {
  throw FileFailure(FileErrorNumber(err), what + " " + path + ": " + std::strerror(err));
}

// A file that cannot be created for want of its directory: path not found.
[[noreturn]] void FailCreate(int err, const std::string& path) {
  if (err == ENOENT) throw FileFailure(76, "cannot create " + path + ": " + std::strerror(err));
  Fail(err, "cannot create", path);
}

std::string CutAtCtrlZ(std::string_view content) {
  const size_t end = content.find(kCtrlZ);
  return std::string(end == std::string_view::npos ? content : content.substr(0, end));
}

void WriteAll(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot write", path);
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
}

bool IsLineEnd(int ch) {
  return ch == '\r' || ch == '\n';
}

// The end of the content, a comma or a line end: where an unquoted item stops.
bool EndsItem(int ch) {
  return ch < 0 || ch == ',' || IsLineEnd(ch);
}

// The digits of a value, without sign place: whole numbers as they always were written, others
// as the shortest decimal that reads back as the same value.
std::string Digits(double value) {
  if (value == 0) return "0";  // no "-0"
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.0f", value);
    return text.data();
  }
  std::array<char, 400> text{};  // the longest a double takes in fixed form, and more
  const std::to_chars_result end =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return {text.data(), end.ptr};
}

constexpr const char* kTemporaryMark = ".tmp";

std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

struct Temporary {
  std::string name;
  Descriptor fd;
};

// A new file under a temporary name beside the path ("." name ".tmp" pid "-" n).
Temporary OpenTemporary(const std::string& path) {
  const std::string dir = DirectoryPart(path);
  const std::string base = path.substr(dir.size());
  static unsigned counter = 0;
  std::string temp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp.assign(dir).append(".").append(base).append(kTemporaryMark);
    temp.append(std::to_string(::getpid())).append("-").append(std::to_string(++counter));
    const int raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw >= 0) {
      // Held while it is written, so that another process tells it from a crash's leftover even
      // when it cannot see this pid; without flock the pid alone tells.
      (void)::flock(raw, LOCK_EX | LOCK_NB);
      return {temp, Descriptor(raw)};
    }
    if (errno != EEXIST) FailCreate(errno, temp);
  }
  Fail(EEXIST, "cannot create", temp);
}

// Writes the content under a temporary name beside the path and returns that name; nothing is
// left behind when it fails.
std::string WriteTemporary(const std::string& path, std::string_view content) {
  Temporary temp = OpenTemporary(path);
  try {
    WriteAll(temp.fd.Get(), content, temp.name);
    if (::close(temp.fd.Release()) != 0) Fail(errno, "cannot write", temp.name);
  } catch (...) {
    ::unlink(temp.name.c_str());
    throw;
  }
  return temp.name;
}

// The parts of a temporary's name: the file it replaces and the pid of its writer, as digits.
struct TemporaryName {
  std::string_view target;
  std::string_view writer;
};

std::optional<TemporaryName> SplitTemporaryName(std::string_view name) {
  const size_t tmp = name.rfind(kTemporaryMark);
  if (name.size() < 2 || name.front() != '.' || tmp == std::string_view::npos || tmp < 2) {
    return std::nullopt;
  }
  const std::string_view number = name.substr(tmp + std::strlen(kTemporaryMark));
  const size_t dash = number.find('-');
  const auto digits = [](std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char ch) { return std::isdigit(ch) != 0; });
  };
  if (dash == std::string_view::npos || !digits(number.substr(0, dash)) ||
      !digits(number.substr(dash + 1))) {
    return std::nullopt;
  }
  return TemporaryName{name.substr(1, tmp - 1), number.substr(0, dash)};
}

// Whether the process of that pid runs; digits that are no pid name none that does (and 0,
// which kill would take for the process group, is none).
bool Runs(std::string_view pidDigits) {
  long long pid = 0;
  const std::from_chars_result end =
      std::from_chars(pidDigits.data(), pidDigits.data() + pidDigits.size(), pid);
  if (end.ec != std::errc{} || end.ptr != pidDigits.data() + pidDigits.size() || pid <= 0 ||
      pid > std::numeric_limits<pid_t>::max()) {
    return false;
  }
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Whether some process holds a flock on the file; a file system without flock tells nothing.
// nullopt when the file cannot be opened.
std::optional<bool> Held(const std::string& path) {
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) return std::nullopt;
  int result = 0;
  do {
    result = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result != 0 && errno == EWOULDBLOCK;
}

void RenameInto(const std::string& temp, const std::string& path) {
  if (::rename(temp.c_str(), path.c_str()) == 0) return;
  const int err = errno;
  ::unlink(temp.c_str());
  Fail(err, "cannot replace", path);
}

Descriptor OpenDirectoryOf(const std::string& path) {
  const std::string dir = DirectoryPart(path);
  return Descriptor(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The names a rename gave are on disk once the directory is synced; a file system that cannot
// sync a directory keeps them as it can.
void SyncDirectoryOf(const std::string& path) {
  const Descriptor dir = OpenDirectoryOf(path);
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

// One sync of the whole file system brings every file written so far to disk at once.
void SyncFileSystemOf(const std::string& path) {
  const Descriptor dir = OpenDirectoryOf(path);
  if (dir.Get() < 0) Fail(errno, "cannot open the directory of", path);
  if (::syncfs(dir.Get()) != 0) Fail(errno, "cannot write", path);
}
}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string content;
  std::array<char, 8192> buffer{};
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
    content.append(buffer.data(), got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return CutAtCtrlZ(content);
}

std::string ReadFileOrFail(const std::string& path) {
  return CutAtCtrlZ(ReadFileBytesOrFail(path));
}

std::string ReadFileBytesOrFail(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) Fail(errno, "cannot open", path);
  std::string content;
  std::array<char, 8192> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot read", path);
    }
    if (got == 0) break;
    content.append(buffer.data(), static_cast<size_t>(got));
  }
  return content;
}

std::string_view LineEndOf(std::string_view content) {
  const size_t end = content.find('\n');
  if (end != std::string_view::npos && (end == 0 || content[end - 1] != '\r')) return "\n";
  return "\r\n";
}

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    const size_t end = content.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(content.substr(start));
      break;
    }
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::string TrimLeft(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string TrimBlanks(std::string_view text) {
  return TrimRight(TrimLeft(text));
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

ConfigurationParts SplitConfiguration(std::string_view content) {
  const std::vector<std::string> lines = SplitLines(content);
  const std::string first = lines.empty() ? "" : Upper(TrimBlanks(lines[0]));
  ConfigurationParts parts;
  parts.doorLines = first.ends_with("GTUSER.BBS") ? 6 : 4;
  for (size_t i = parts.doorLines; i < lines.size(); ++i) {
    parts.items += lines[i];
    parts.items += "\r\n";
  }
  return parts;
}

ItemReader::ItemReader(std::string_view content) : buffer_(CutAtCtrlZ(content)) {}

ItemReader::ItemReader(int fd) : fd_(fd), drained_(false) {}

bool ItemReader::Fill() {
  while (!drained_) {
    // Everything in the buffer has been taken when it needs more.
    dropped_ += pos_;
    buffer_.clear();
    pos_ = 0;
    buffer_.resize(kBlock);
    const ssize_t got = ::read(fd_, buffer_.data(), kBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(errno, "cannot read", "a data file");
    buffer_.resize(static_cast<size_t>(got));
    const size_t end = buffer_.find(kCtrlZ);
    if (got == 0 || end != std::string::npos) drained_ = true;
    if (end != std::string::npos) buffer_.resize(end);
    if (!buffer_.empty()) return true;
  }
  return false;
}

int ItemReader::Peek() {
  if (pos_ >= buffer_.size() && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool ItemReader::AtEnd() {
  return Peek() < 0;
}

// One comma or one line end closes an item.
void ItemReader::EndItem() {
  const int ch = Peek();
  if (ch == ',' || ch == '\n') {
    ++pos_;
  } else if (ch == '\r') {
    ++pos_;
    if (Peek() == '\n') ++pos_;
  }
}

std::optional<std::string> ItemReader::NextText(size_t most) {
  if (AtEnd()) return std::nullopt;
  while (Peek() == ' ') ++pos_;
  std::string item;
  if (Peek() == '"') {
    ++pos_;
    for (int ch = Peek(); ch >= 0 && ch != '"'; ++pos_, ch = Peek()) {
      if (item.size() < most) item += static_cast<char>(ch);
    }
    if (Peek() < 0) return item;
    // Whatever stands between the closing quote and the item's end is not part of it.
    ++pos_;
    while (!EndsItem(Peek())) ++pos_;
  } else {
    // Trailing blanks are not part of the item, so a cut one keeps its blanks only when more
    // than blanks follow the cut.
    bool textPastCut = false;
    for (int ch = Peek(); !EndsItem(ch); ++pos_, ch = Peek()) {
      if (item.size() < most) {
        item += static_cast<char>(ch);
      } else if (ch != ' ') {
        textPastCut = true;
      }
    }
    if (!textPastCut) item = TrimRight(item);
  }
  EndItem();
  return item;
}

std::optional<double> ItemReader::NextNumber() {
  // A number never is empty: blanks and line ends before it are passed over.
  for (int ch = Peek(); ch == ' ' || IsLineEnd(ch); ch = Peek()) ++pos_;
  if (AtEnd()) return std::nullopt;
  std::string token;
  for (int ch = Peek(); !EndsItem(ch) && ch != ' '; ++pos_, ch = Peek()) {
    token += static_cast<char>(ch);
  }
  // The number ends at a blank; blanks after it, then one comma or one line end, close the item.
  while (Peek() == ' ') ++pos_;
  EndItem();
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  bool digits = false;
  while (i < token.size() &&
         (std::isdigit(static_cast<unsigned char>(token[i])) || token[i] == '.')) {
    if (token[i] != '.') digits = true;
    ++i;
  }
  if (!digits) return 0.0;
  token.resize(i);
  return std::strtod(token.c_str(), nullptr);
}

long LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 1000000000L) break;
  }
  return negative ? -value : value;
}

std::string NumberText(double value) {
  std::string digits = Digits(value);
  return digits.front() == '-' ? digits : " " + digits;
}

std::string LineFormNumber(double value) {
  return NumberText(value) + " ";
}

ListLine& ListLine::Text(std::string_view text) {
  if (!line_.empty()) line_ += ',';
  line_ += '"';
  line_ += text;
  line_ += '"';
  return *this;
}

ListLine& ListLine::Bare(std::string_view text) {
  if (!line_.empty()) line_ += ',';
  line_ += text;
  return *this;
}

ListLine& ListLine::Number(double value) {
  if (!line_.empty()) line_ += ',';
  line_ += Digits(value);
  return *this;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += lineEnd;
  }
  return content;
}

FileStamp StampOf(Descriptor fd, const std::string& path) {
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) Fail(errno, "cannot read", path);
  FileStamp stamp;
  stamp.fd = std::move(fd);
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.changed = status.st_mtim;
  return stamp;
}

bool StillTheFile(const FileStamp& stamp, const std::string& path) {
  struct stat status {};
  if (stamp.fd.Get() < 0 || ::stat(path.c_str(), &status) != 0) return false;
  return status.st_dev == stamp.device && status.st_ino == stamp.inode &&
         status.st_size == stamp.size && status.st_mtim.tv_sec == stamp.changed.tv_sec &&
         status.st_mtim.tv_nsec == stamp.changed.tv_nsec;
}

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)) {
  Temporary temp = OpenTemporary(path_);
  temp_ = std::move(temp.name);
  fd_ = std::move(temp.fd);
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : path_(std::move(other.path_)),
      temp_(std::move(other.temp_)),
      fd_(std::move(other.fd_)),
      pending_(std::move(other.pending_)),
      committed_(std::exchange(other.committed_, true)) {}

FileReplacement::~FileReplacement() {
  if (!committed_) ::unlink(temp_.c_str());
}

void FileReplacement::Flush() {
  WriteAll(fd_.Get(), pending_, temp_);
  pending_.clear();
}

void FileReplacement::Write(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= kBlock) Flush();
}

void FileReplacement::Finish() {
  Flush();
  if (::fsync(fd_.Get()) != 0 && errno != EINVAL) Fail(errno, "cannot write", temp_);
}

FileStamp FileReplacement::Commit() {
  FileStamp stamp = StampOf(std::move(fd_), temp_);
  RenameInto(temp_, path_);
  committed_ = true;
  SyncDirectoryOf(path_);
  return stamp;
}

void ReplaceFile(const std::string& path, std::string_view content) {
  FileReplacement replacement(path);
  replacement.Write(content);
  replacement.Finish();
  replacement.Commit();
}

void ReplaceFiles(const std::vector<FileContent>& files) {
  std::vector<std::string> temps;
  size_t renamed = 0;
  try {
    for (const FileContent& file : files) temps.push_back(WriteTemporary(file.path, file.content));
    if (files.empty()) return;
    SyncFileSystemOf(files.front().path);
    for (; renamed < files.size(); ++renamed) RenameInto(temps[renamed], files[renamed].path);
    SyncDirectoryOf(files.front().path);
  } catch (...) {
    for (size_t i = renamed; i < temps.size(); ++i) ::unlink(temps[i].c_str());
    throw;
  }
}

std::optional<std::string> TemporaryTarget(std::string_view name) {
  const std::optional<TemporaryName> parts = SplitTemporaryName(name);
  if (!parts) return std::nullopt;
  return std::string(parts->target);
}

bool IsLeftoverTemporary(const std::string& path) {
  const std::optional<TemporaryName> parts =
      SplitTemporaryName(std::string_view(path).substr(DirectoryPart(path).size()));
  if (!parts || Runs(parts->writer)) return false;
  const std::optional<bool> held = Held(path);
  return held.has_value() && !*held;
}

void WriteFileOrFail(const std::string& path, std::string_view content) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.Get() < 0) FailCreate(errno, path);
  WriteAll(fd.Get(), content, path);
  if (::close(fd.Release()) != 0) Fail(errno, "cannot write", path);
}
