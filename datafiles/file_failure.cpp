// A failed call on a file as the FileFailure that names it.

#include "datafiles/file_failure.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

void RaiseFileFailure(int err, const std::string& what, const std::string& path, FailedCall call) {
  throw FileFailure(ErrorNumberFromErrno(err, call), what + " " + path + ": " + std::strerror(err));
}

std::string WhatToRun(int errorNumber) {
  if (errorNumber == errnum::kPermissionDenied) {
    std::error_code unknown;
    const std::string directory = std::filesystem::current_path(unknown).string();
    const passwd* user = ::getpwuid(::geteuid());
    const std::string owner = user != nullptr ? user->pw_name : std::to_string(::geteuid());
    return "; as root run: chown -R " + owner + ": " + directory;
  }
  if (errorNumber == errnum::kDiskFull) return "; free space on its disk";
  return "";
}
