// A failed call on a file as the FileFailure that names it.

#include "datafiles/file_failure.h"

#include <cstring>

void RaiseFileFailure(int err, const std::string& what, const std::string& path, FailedCall call) {
  throw FileFailure(ErrorNumberFromErrno(err, call), what + " " + path + ": " + std::strerror(err));
}
