// Door code run under the program's trap, so that a visit it ends goes through the exit as in
// the program.
#pragma once

#include <functional>
#include <optional>

#include "door/visit/exit.h"

// The exit code the visit ended with, or nullopt when the code returned.
inline std::optional<int> EndCode(const std::function<void()>& body) {
  bool returned = false;
  const int code = RunDoorProgram([&] {
    body();
    returned = true;
  });
  if (returned) return std::nullopt;
  return code;
}
