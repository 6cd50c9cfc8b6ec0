#include "door/exit.h"

#include "platform/errors.h"

// Placeholder until the exit is built.
void DoorExit(std::string_view /*mode*/) { throw ProgramEnd{0}; }
void ReportError(int /*location*/, int /*number*/) { throw ProgramEnd{0}; }
std::string ErrorMessage(int /*number*/) { return "Undefined error"; }
int RunDoorProgram(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return 0;
}
