// The checks every reader makes first: a drop file that is not there, or that cannot be a drop
// file, ends the visit with the sysop told, before any field is read.
#pragma once

#include <string>

// Returns when the path (in any case) names an existing file. Otherwise raises
// DropFileUnreadable's failure 53 at location `code`.
void CheckDropFile(const std::string& path, int code);

// The bytes of the text drop file at `path` (the file found in any case), refused when they
// cannot be a drop file: too large, empty, nothing but line ends, binary data. A refused file is
// left as it was; DropFileUnreadable's failure 62 is raised at `code`.
std::string ReadDropFileOrRefuse(const std::string& path, int code);

// Raises failure `number` at `code`, with the detail that names the file, which the trap tells
// the sysop of ("Error reading System File!!") before it reports it.
[[noreturn]] void DropFileUnreadable(int number, int code, const std::string& detail);
