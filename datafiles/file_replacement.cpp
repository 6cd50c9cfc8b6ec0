// Atomic replacement of files, their stamps, and the temporaries a crash leaves behind.

#include "datafiles/file_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <limits>
#include <utility>

#include "datafiles/whole_files.h"

namespace {

void WriteAll(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseFileFailure(errno, "cannot write", path);
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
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
    // A save is told by the file it saves, whatever its temporary was called.
    if (errno != EEXIST) RaiseFileFailure(errno, "cannot create", path, FailedCall::kCreate);
  }
  RaiseFileFailure(EEXIST, "cannot create", path);
}

// Writes the content under a temporary name beside the path and returns that name; nothing is
// left behind when it fails.
std::string WriteTemporary(const std::string& path, std::string_view content) {
  Temporary temp = OpenTemporary(path);
  try {
    WriteAll(temp.fd.Get(), content, path);
    if (::close(temp.fd.Release()) != 0) RaiseFileFailure(errno, "cannot write", path);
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
  RaiseFileFailure(err, "cannot replace", path);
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
  if (dir.Get() < 0) RaiseFileFailure(errno, "cannot open the directory of", path);
  if (::syncfs(dir.Get()) != 0) RaiseFileFailure(errno, "cannot write", path);
}
}  // namespace

FileStamp StampOf(Descriptor fd, const std::string& path) {
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) RaiseFileFailure(errno, "cannot read", path);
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
  WriteAll(fd_.Get(), pending_, path_);
  pending_.clear();
}

void FileReplacement::Write(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= kFileBlock) Flush();
}

void FileReplacement::Finish() {
  Flush();
  if (::fsync(fd_.Get()) != 0 && errno != EINVAL) RaiseFileFailure(errno, "cannot write", path_);
}

FileStamp FileReplacement::Commit() {
  FileStamp stamp = StampOf(std::move(fd_), path_);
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
  if (fd.Get() < 0) RaiseFileFailure(errno, "cannot create", path, FailedCall::kCreate);
  WriteAll(fd.Get(), content, path);
  if (::close(fd.Release()) != 0) RaiseFileFailure(errno, "cannot write", path);
}
