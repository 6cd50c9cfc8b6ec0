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

// What the sysop is to do about a file of the program's directory that it cannot use, for the
// error number of a FileFailure: for one kept from the program (access denied), as root, hand
// the directory to the user the program runs as; for a full disk, free space. It begins "; "
// so that it follows the file and the reason; "" for other errors.
std::string WhatToRun(int errorNumber);
// The same for a file that may lie outside the program's directory (a configuration named on
// the command line): the directory handed over is the file's own.
std::string WhatToRun(int errorNumber, const std::string& path);
