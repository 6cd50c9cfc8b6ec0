// Showing text and picture files to both screens, and the terminal detection at start.
#pragma once

#include <string>

// The file name is trimmed and the trimmed name stored back.
void DisplayFile(std::string& fileName, int pauseAtEnd, int mode);
inline void DisplayFile(std::string&& fileName, int pauseAtEnd, int mode) {
  DisplayFile(fileName, pauseAtEnd, mode);
}
// Asks the caller's terminal whether it speaks ANSI; with the character set `auto`, finds out
// what reaches the caller's screen (UTF-8 or CP437, the low codes shown, sent as bytes or
// dropped) and sets the link's path to match. Each wait ends on its answer.
void DetectTerminal();
int FileExists(const std::string& name);  // -1 or 0
// Where a picture is: the door's directory first (the name in any case), then each of the
// program's picture directories, so a sysop's own copy wins over the installed one. A name
// with a directory is looked for there only. The name itself when no file is found.
std::string FindPicture(const std::string& name);
