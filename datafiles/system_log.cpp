// The last resort of the programs' logs: syslog and standard error.

#include "datafiles/system_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "datafiles/descriptor.h"

namespace {

// Sends a log line to syslog and, where that spoils no screen, to standard error. The overload
// taking only the line gets the screens from the function kept here and passes them to the other,
// which compares standard error with them through SameFileAsAny. With no function set, the list is
// empty.
ScreensOfProgram programScreens = nullptr;

}  // namespace

void SetScreensOfProgram(ScreensOfProgram screens) {
  programScreens = screens;
}

void LogWhereTheSysopLooks(std::string_view line) {
  const std::vector<int> screens =
      programScreens != nullptr ? programScreens() : std::vector<int>{};
  LogWhereTheSysopLooks(line, screens);
}

bool SameFileAsAny(int fd, std::span<const int> others) {
  struct stat own {};
  if (::fstat(fd, &own) != 0) return false;
  for (const int other : others) {
    struct stat seen {};
    if (other < 0 || ::fstat(other, &seen) != 0) continue;
    // Inode numbers repeat across file systems, so the device must match too.
    if (seen.st_dev == own.st_dev && seen.st_ino == own.st_ino) return true;
  }
  return false;
}

void LogWhereTheSysopLooks(std::string_view line, std::span<const int> screens) {
  const std::string text(line);
  ::openlog("tandral", LOG_PID, LOG_USER);
  ::syslog(LOG_ERR, "%s", text.c_str());
  ::closelog();
  struct stat error {};
  // SameFileAsAny also answers false for a closed descriptor, so the fstat stops that case first.
  if (::fstat(STDERR_FILENO, &error) != 0 || SameFileAsAny(STDERR_FILENO, screens)) return;
  WriteWhole(STDERR_FILENO, text + "\n");
}

void KeepStandardDescriptorsTaken() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open takes the lowest free number, so going upwards fills each gap itself: with 0 and 2
    // closed, 0 is taken first, then 2.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) ::close(null);
  }
}
