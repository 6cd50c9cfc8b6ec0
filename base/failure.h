// The one base of the failures that end in the error reporter: the program's error number, the
// place it happened and what the sysop is told of it.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// `location` is 0 when unknown. `detail` says which file could not be used and why, as the
// sysop is told ("cannot open /bbs/DOOR.SYS: Permission denied"); empty when no file is to blame.
struct Failure : std::runtime_error {
  Failure(int errorNumber, int where, const std::string& what, std::string fileDetail)
      : std::runtime_error(what),
        number(errorNumber),
        location(where),
        detail(std::move(fileDetail)) {}
  int number;
  int location;
  std::string detail;
};
