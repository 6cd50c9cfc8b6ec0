// The errno values read as the program's error numbers.

#include "base/error_numbers.h"

#include <cerrno>

namespace {

// The values every call reads alike; 0 for the others.
int CommonNumber(int err) {
  // Zero can stand for "no common reading" because no errnum constant is 0.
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
      return 0;
  }
}

// Reached only for kFile and kCreate once CommonNumber has given 0; anything unlisted, such as
// EIO, ends as 61 here but as 57 for kRecord.
int FileNumber(int err) {
  switch (err) {
    case ENAMETOOLONG:
      return errnum::kPathNotFound;
    case EISDIR:
    case ETXTBSY:
      return errnum::kPermissionDenied;
    default:
      return errnum::kDiskFull;
  }
}

}  // namespace

int ErrorNumberFromErrno(int err, FailedCall call) {
  // Settled before the common table, so ENOSPC on a lock gives 70, not 61.
  if (call == FailedCall::kLock) {
    return err == ENOENT || err == ENOTDIR ? errnum::kPathNotFound : errnum::kPermissionDenied;
  }
  // Must precede CommonNumber, which would turn this ENOENT into 53 instead of 76.
  if (call == FailedCall::kCreate && err == ENOENT) return errnum::kPathNotFound;
  const int common = CommonNumber(err);
  if (common != 0) return common;
  return call == FailedCall::kRecord ? errnum::kDeviceIoError : FileNumber(err);
}
