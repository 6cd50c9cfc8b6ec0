#pragma once

#include <string>

// The file of that name in any case in the same directory when the exact name is missing
// (boards write door.sys as often as DOOR.SYS); the name itself when neither exists.
std::string FindFileAnyCase(const std::string& path);

// The directory of the running program's own file; empty when the system does not tell.
std::string ExecutableDirectory();
