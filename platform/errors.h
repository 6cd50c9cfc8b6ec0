// The two ways a program of the door ends early: ProgramEnd with its exit code, and DoorError
// with the program's error number and location.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// Thrown by every way out of the program; main catches it and returns the code, so terminal
// modes and open files are restored on the way.
struct ProgramEnd {
  int exitCode = 0;
};

// An unexpected failure with the program's error number (53 file not found, 62 read past the
// end, 61 disk full, 70 access denied, 76 path not found, 5 code out of range, 6 overflow, 68
// device unavailable) and the place it happened (0 when unknown). When a file could not be
// used, fileDetail says which and why, as the sysop is told ("cannot open /bbs/DOOR.SYS:
// Permission denied"); empty otherwise.
struct DoorError : std::runtime_error {
  DoorError(int errorNumber, int place, const std::string& what = "door error",
            std::string detail = "")
      : std::runtime_error(what),
        number(errorNumber),
        location(place),
        fileDetail(std::move(detail)) {}
  int number;
  int location;
  std::string fileDetail;
};

// Error numbers used across the program.
namespace errnum {
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kFileNotFound = 53;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kPathNotFound = 76;
}  // namespace errnum

// The error number for a failed system call's errno value.
int ErrorNumberFromErrno(int err);
