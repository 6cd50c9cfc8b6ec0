// A failed call on a file as the FileFailure that names it.

#include "datafiles/file_failure.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

// Turns a failed call's errno into a thrown FileFailure, and an error number into advice for the
// sysop. The two WhatToRun overloads only choose the directory, the current one or the one that
// holds the file, and WhatToRunIn words the advice.
void RaiseFileFailure(int err, const std::string& what, const std::string& path, FailedCall call) {
  throw FileFailure(ErrorNumberFromErrno(err, call), what + " " + path + ": " + std::strerror(err));
}

namespace {

std::string WhatToRunIn(int errorNumber, const std::filesystem::path& directory) {
  if (errorNumber == errnum::kPermissionDenied) {
    // File access goes by the effective user; one without a passwd entry is given by number.
    const passwd* user = ::getpwuid(::geteuid());
    const std::string owner = user != nullptr ? user->pw_name : std::to_string(::geteuid());
    return "; as root run: chown -R " + owner + ": " + directory.string();
  }
  if (errorNumber == errnum::kDiskFull) return "; free space on its disk";
  return "";
}

}  // namespace

std::string WhatToRun(int errorNumber) {
  std::error_code unknown;
  return WhatToRunIn(errorNumber, std::filesystem::current_path(unknown));
}

std::string WhatToRun(int errorNumber, const std::string& path) {
  std::error_code unknown;
  // Made absolute first, because a bare "a.cfg" has an empty parent_path.
  const std::filesystem::path whole = std::filesystem::absolute(path, unknown).lexically_normal();
  return WhatToRunIn(errorNumber, whole.parent_path());
}
