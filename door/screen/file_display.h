// Showing text and picture files to both screens, and the terminal detection at start.
#pragma once

#include <string>

// The file name is trimmed and the trimmed name stored back.
void DisplayFile(std::string& fileName, int pauseAtEnd, int mode);
inline void DisplayFile(std::string&& fileName, int pauseAtEnd, int mode) {
  DisplayFile(fileName, pauseAtEnd, mode);
}
void DetectTerminal();
int FileExists(const std::string& name);  // -1 or 0
// Where a picture is: the door's directory first (the name in any case), then each of the
// program's picture directories, so a sysop's own copy wins over the installed one. A name
// with a directory is looked for there only. The name itself when no file is found.
std::string FindPicture(const std::string& name);
