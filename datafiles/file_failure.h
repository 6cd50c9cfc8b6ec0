// A data file that could not be read or written.
#pragma once

#include <string>

#include "base/error_numbers.h"
#include "base/failure.h"

// With the program's error number (errnum::), no location, and its text as the detail that
// names the file.
struct FileFailure : Failure {
  FileFailure(int errorNumber, const std::string& what) : Failure(errorNumber, 0, what, what) {}
};

// Raises the FileFailure of a failed call on the file at `path`: its number read from `err` as
// that call reads it, its text "WHAT PATH: the system's reason".
[[noreturn]] void RaiseFileFailure(int err, const std::string& what, const std::string& path,
                                   FailedCall call = FailedCall::kFile);
