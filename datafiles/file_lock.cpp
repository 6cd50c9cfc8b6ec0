#include "datafiles/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "datafiles/text_files.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  const int err = errno;
  throw FileFailure(err == ENOENT || err == ENOTDIR ? 76 : 70,
                    what + " " + path + ": " + std::strerror(err));
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// Closing the description releases its lock.
FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<FileLock> FileLock::TryTake(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot open the lock file", path);
  FileLock lock(fd);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  while (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return std::nullopt;
    Fail("cannot lock", path);
  }
  return lock;
}

std::optional<FileLock> TakeFileLock(const std::string& path, const std::function<bool()>& wait) {
  for (;;) {
    std::optional<FileLock> lock = FileLock::TryTake(path);
    if (lock) return lock;
    if (!wait()) return std::nullopt;
  }
}
