// The program's error numbers, the ones its messages and HINJO.ERR show, and the one reading of
// a failed system call's errno as such a number, for every layer above.
#pragma once

namespace errnum {
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kPathNotFound = 76;
}  // namespace errnum

// What the failed call was doing, where that decides the number: most errno values read the
// same for every call, but a missing name is "path not found" to a call that creates or locks,
// a lock that fails for any other reason is "permission denied", and a record of the board's
// files reads every errno beyond the common few as a device I/O error.
enum class FailedCall {
  kFile,    // opening, reading, writing or replacing a file
  kCreate,  // creating a file
  kLock,    // opening or locking a lock file
  kRecord,  // reading or writing a record of the board's files
};

// The error number for a failed system call's errno value.
int ErrorNumberFromErrno(int err, FailedCall call = FailedCall::kFile);
