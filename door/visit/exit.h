// The ways out: the door's exit with the goodbye and the write-back, the error reporter and its
// log, and the trap that turns every failure into one of them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

[[noreturn]] void DoorExit(std::string_view mode);
// The error's message on the sysop's console and its line in HINJO.ERR. A fileDetail (which file
// the door could not use, and why) follows on the console and as a second log line, and a caller
// with no sysop's console beside the door (Program().linkWithoutConsole) is told in one line
// that the game cannot open its files.
[[noreturn]] void ReportError(int location, int number, const std::string& fileDetail = "");
std::string ErrorMessage(int number);

// Runs the program's body under the door's error trap: ProgramEnd gives the exit code, a
// VisitEnd goes through DoorExit with its mode, an unexpected error goes to ReportError.
int RunDoorProgram(const std::function<void()>& body);
