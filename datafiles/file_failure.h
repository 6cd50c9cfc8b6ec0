// A data file that could not be read or written.
#pragma once

#include <string>

#include "base/failure.h"

// With the program's error number (errnum::), no location, and its text as the detail that
// names the file.
struct FileFailure : Failure {
  FileFailure(int number, const std::string& what) : Failure(number, 0, what, what) {}
};
