// The checks every reader makes first: a drop file that is not there, or that cannot be a drop
// file, ends the visit with the sysop told, before any field is read.
#pragma once

#include <string>

// True when the path (in any case) names an existing file. Otherwise the sysop is told (see
// DropFileUnreadable) and DoorError 53 is raised at location `code`, which the trap reports.
bool CheckDropFile(const std::string& path, int code);

// The bytes of the text drop file at `path` (the file found in any case), refused when they
// cannot be a drop file: too large, empty, nothing but line ends, binary data. A refused file is
// left as it was; the sysop is told, and DoorError 62 is raised at `code`.
std::string ReadDropFileOrRefuse(const std::string& path, int code);

// Shows "Error reading System File!!" on the sysop's console, pauses 4 seconds (a key ends
// the pause) and raises DoorError `number` at `code`, with the detail that names the file.
[[noreturn]] void DropFileUnreadable(int number, int code, const std::string& detail);
