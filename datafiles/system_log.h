// Where a log line goes when the program's own log file cannot take it: the system log, and
// standard error where no screen shows it, since boards keep a door's standard error.
#pragma once

#include <span>
#include <string_view>

// Sends the line (without its line end) to syslog under the ident "tandral", and to standard
// error with a line end after it unless standard error is open on the same file as one of
// `screens` (the caller's link, the sysop's console; -1 for none), where it would land in the
// middle of a screen.
void LogWhereTheSysopLooks(std::string_view line, std::span<const int> screens);

// Whether the open descriptor `fd` is the same file as one of `others`; false when `fd` is not
// open.
bool SameFileAsAny(int fd, std::span<const int> others);
