// One bounded read of a regular file, its size and mode taken from the open descriptor.

#include "league/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "datafiles/descriptor.h"

BoundedRead ReadBounded(const std::string& path, size_t maxBytes) {
  BoundedRead result;
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) {
    result.status = errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kUnreadable;
    result.error = std::strerror(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    result.error = "not a regular file";
    return result;
  }
  result.mode = info.st_mode & 07777;
  // The bytes are counted as they come, so a file that grows while it is read is still too big.
  std::string content;
  std::array<char, 8192> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.error = std::strerror(errno);
      return result;
    }
    if (got == 0) break;
    content.append(buffer.data(), static_cast<size_t>(got));
    if (content.size() > maxBytes) {
      result.status = ReadStatus::kTooBig;
      result.error = "larger than " + std::to_string(maxBytes) + " bytes";
      return result;
    }
  }
  result.status = ReadStatus::kRead;
  result.content = std::move(content);
  return result;
}
