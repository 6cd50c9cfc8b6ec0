// Reading and writing the programs' text files: lines, items, the number forms, the case
// changes and the atomic replacement.

#include "datafiles/text_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datafiles/descriptor.h"

namespace {

constexpr char kCtrlZ = 26;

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
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;
    default:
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

bool IsLineEnd(char ch) {
  return ch == '\r' || ch == '\n';
}

// The whole-number digits of a value, without sign place.
std::string Digits(double value) {
  char text[64];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    if (value == 0) value = 0;  // no "-0"
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.7g", value);
  }
  return text;
}

constexpr const char* kTemporaryMark = ".tmp";

std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Writes the content under a temporary name beside the path ("." name ".tmp" pid "-" n) and
// returns that name; nothing is left behind when it fails.
std::string WriteTemporary(const std::string& path, std::string_view content, bool sync) {
  const std::string dir = DirectoryPart(path);
  const std::string base = path.substr(dir.size());
  static unsigned counter = 0;
  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp.assign(dir).append(".").append(base).append(kTemporaryMark);
    temp.append(std::to_string(::getpid())).append("-").append(std::to_string(++counter));
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) FailCreate(errno, temp);
  }
  if (raw < 0) Fail(EEXIST, "cannot create", temp);
  Descriptor fd(raw);
  try {
    WriteAll(fd.Get(), content, temp);
    if (sync && ::fsync(fd.Get()) != 0 && errno != EINVAL) Fail(errno, "cannot write", temp);
    if (::close(fd.Release()) != 0) Fail(errno, "cannot write", temp);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  return temp;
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
  char buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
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
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot read", path);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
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

ItemReader::ItemReader(std::string_view content) : content_(CutAtCtrlZ(content)) {}

bool ItemReader::AtEnd() const {
  return pos_ >= content_.size();
}

std::string_view ItemReader::Rest() const {
  return std::string_view(content_).substr(std::min(pos_, content_.size()));
}

std::optional<std::string> ItemReader::NextText() {
  if (AtEnd()) return std::nullopt;
  while (pos_ < content_.size() && content_[pos_] == ' ') ++pos_;
  std::string item;
  if (pos_ < content_.size() && content_[pos_] == '"') {
    const size_t close = content_.find('"', pos_ + 1);
    const size_t end = close == std::string::npos ? content_.size() : close;
    item = content_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = close == std::string::npos ? end : close + 1;
    // Whatever stands between the closing quote and the item's end is not part of it.
    while (pos_ < content_.size() && content_[pos_] != ',' && !IsLineEnd(content_[pos_])) ++pos_;
  } else {
    const size_t start = pos_;
    while (pos_ < content_.size() && content_[pos_] != ',' && !IsLineEnd(content_[pos_])) ++pos_;
    item = TrimRight(std::string_view(content_).substr(start, pos_ - start));
  }
  if (pos_ < content_.size()) {
    if (content_[pos_] == ',') {
      ++pos_;
    } else if (content_[pos_] == '\r') {
      ++pos_;
      if (pos_ < content_.size() && content_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;  // a lone LF
    }
  }
  return item;
}

std::optional<double> ItemReader::NextNumber() {
  // A number never is empty: blanks and line ends before it are passed over.
  while (pos_ < content_.size() && (content_[pos_] == ' ' || IsLineEnd(content_[pos_]))) ++pos_;
  if (AtEnd()) return std::nullopt;
  const size_t start = pos_;
  while (pos_ < content_.size() && content_[pos_] != ',' && content_[pos_] != ' ' &&
         !IsLineEnd(content_[pos_])) {
    ++pos_;
  }
  const std::string token = content_.substr(start, pos_ - start);
  // The number ends at a blank; blanks after it, then one comma or one line end, close the item.
  while (pos_ < content_.size() && content_[pos_] == ' ') ++pos_;
  if (pos_ < content_.size()) {
    if (content_[pos_] == ',') {
      ++pos_;
    } else if (content_[pos_] == '\r') {
      ++pos_;
      if (pos_ < content_.size() && content_[pos_] == '\n') ++pos_;
    } else if (content_[pos_] == '\n') {
      ++pos_;
    }
  }
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  bool digits = false;
  while (i < token.size() &&
         (std::isdigit(static_cast<unsigned char>(token[i])) || token[i] == '.')) {
    if (token[i] != '.') digits = true;
    ++i;
  }
  if (!digits) return 0.0;
  return std::strtod(token.substr(0, i).c_str(), nullptr);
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

void ReplaceFile(const std::string& path, std::string_view content) {
  const std::string temp = WriteTemporary(path, content, true);
  RenameInto(temp, path);
  SyncDirectoryOf(path);
}

void ReplaceFiles(const std::vector<FileContent>& files) {
  std::vector<std::string> temps;
  size_t renamed = 0;
  try {
    for (const FileContent& file : files)
      temps.push_back(WriteTemporary(file.path, file.content, false));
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
  return std::string(name.substr(1, tmp - 1));
}

void WriteFileOrFail(const std::string& path, std::string_view content) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.Get() < 0) FailCreate(errno, path);
  WriteAll(fd.Get(), content, path);
  if (::close(fd.Release()) != 0) Fail(errno, "cannot write", path);
}
