// The two ways a program of the door ends early: ProgramEnd with its exit code, and DoorError
// with the program's error number and location.
#pragma once

#include <string>
#include <utility>

#include "base/error_numbers.h"
#include "base/failure.h"

// Thrown by every way out of the program; main catches it and returns the code, so terminal
// modes and open files are restored on the way.
struct ProgramEnd {
  int exitCode = 0;
};

// An unexpected failure of the door with its error number (errnum::) and location.
struct DoorError : Failure {
  DoorError(int errorNumber, int where, const std::string& what = "door error",
            std::string fileDetail = "")
      : Failure(errorNumber, where, what, std::move(fileDetail)) {}
};
