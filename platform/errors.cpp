// The program's error number for a failed system call.

#include "platform/errors.h"

#include <cerrno>

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return errnum::kFileNotFound;
    case ENOSPC:
    case EDQUOT:
      return errnum::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return errnum::kPermissionDenied;
    case ENOTDIR:
      return errnum::kPathNotFound;
    default:
      return 57;  // device I/O error
  }
}
