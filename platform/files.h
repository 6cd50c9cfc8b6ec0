// File names on a case-sensitive system: the file of a name in any case, and names compared
// without case.
#pragma once

#include <string>
#include <string_view>

// Two names alike but for the case of their ASCII letters, as names are matched on a
// case-sensitive system.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The file of that name in any case in the same directory when the exact name is missing
// (boards write door.sys as often as DOOR.SYS); the name itself when neither exists.
std::string FindFileAnyCase(const std::string& path);

// The directory of the running program's own file; empty when the system does not tell.
std::string ExecutableDirectory();
