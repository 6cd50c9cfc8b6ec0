// Where a log line goes when the program's own log file cannot take it: the system log, and
// standard error where no screen shows it, since boards keep a door's standard error.
#pragma once

#include <span>
#include <string_view>
#include <vector>

// Sends the line (without its line end) to syslog under the ident "tandral", and to standard
// error with a line end after it unless standard error is open on the same file as one of
// `screens` (the caller's link, the sysop's console; -1 for none), where it would land in the
// middle of a screen.
void LogWhereTheSysopLooks(std::string_view line, std::span<const int> screens);

// The screens of the running program, for a log that cannot name them itself: the door sets
// its caller's link and console once its trap runs; other programs have none, and their
// standard error is the sysop's terminal or the board's log.
using ScreensOfProgram = std::vector<int> (*)();
void SetScreensOfProgram(ScreensOfProgram screens);
// The same last resort with the screens the program set. The one rule of every log of the
// programs: a line its file cannot take goes here, and the program goes on.
void LogWhereTheSysopLooks(std::string_view line);

// A board, a mailer or cron may start a program with standard I/O closed; /dev/null in their
// place keeps a file the program opens from being taken for one, so that a line for standard
// error never lands in it. Every program calls it first.
void KeepStandardDescriptorsTaken();

// Whether the open descriptor `fd` is the same file as one of `others`; false when `fd` is not
// open.
bool SameFileAsAny(int fd, std::span<const int> others);
