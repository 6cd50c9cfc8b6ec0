// Taking the lock of the month's files: one non-blocking try at a time, the waiting left to the
// caller's clock.

#include "datafiles/file_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "datafiles/file_failure.h"

// Opens the lock file and asks for its lock without blocking; a refused try closes its descriptor
// on return, so the next one opens the file again. TakeFileLock alternates such tries with the
// caller's wait, whose false ends them. PollingWait builds a wait that carries its own countdown.
std::optional<FileLock> FileLock::TryTake(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (fd.Get() < 0) RaiseFileFailure(errno, "cannot open the lock file", path, FailedCall::kLock);
  // Zeroed start and length cover the whole file, however long; F_OFD_SETLK also needs l_pid to be
  // 0.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  while (::fcntl(fd.Get(), F_OFD_SETLK, &whole) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return std::nullopt;
    RaiseFileFailure(errno, "cannot lock", path, FailedCall::kLock);
  }
  return FileLock(std::move(fd));
}

std::optional<FileLock> TakeFileLock(const std::string& path, const std::function<bool()>& wait) {
  for (;;) {
    std::optional<FileLock> lock = FileLock::TryTake(path);
    if (lock) return lock;
    if (!wait()) return std::nullopt;
  }
}

std::function<bool()> PollingWait(int tries, std::function<void()> pause) {
  // With `tries` 2 the waits return true, true, false, so TakeFileLock tries the lock three times.
  return [left = tries, pause = std::move(pause)]() mutable {
    if (left <= 0) return false;
    --left;
    pause();
    return true;
  };
}

std::function<bool()> PollingWait(int tries, std::chrono::milliseconds gap) {
  return PollingWait(tries, [gap] { std::this_thread::sleep_for(gap); });
}
