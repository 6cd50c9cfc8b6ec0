// The ways out: the door's exit with the goodbye and the write-back, the error reporter and its
// log, and the trap that turns every failure into one of them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

[[noreturn]] void DoorExit(std::string_view mode);
[[noreturn]] void ReportError(int location, int number);
std::string ErrorMessage(int number);

// Runs the program's body under the door's error trap: ProgramEnd gives the exit code, a
// VisitEnd goes through DoorExit with its mode, an unexpected error goes to ReportError.
int RunDoorProgram(const std::function<void()>& body);
