// HINJO.ERR, the log of unexpected errors in the door's directory: its lines, and the line that
// says which file the door could not use and why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Appends one line (CR LF after it) to HINJO.ERR, creating it when missing. A log that cannot
// be written never stops the program; the line then goes to the system log and to standard
// error, unless standard error is the caller's link or the console's terminal.
void AppendErrorLog(const std::string& line);
// Where a line on standard error would show on a screen: the caller's link, also before it is
// open, and the sysop's console.
std::vector<int> ScreensOfTheDoor();

// The current date and time as the log writes them: MM-DD-YYYY, the word between, HH:MM:SS.
std::string LogDateAndTime(std::string_view between);

// Appends "Hinjo: " + the detail (which file and why) + " ON " date " AT " time.
void LogFileDetail(std::string_view detail);
