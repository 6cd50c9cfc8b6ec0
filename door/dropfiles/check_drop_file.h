// The check every reader makes first: a drop file that is not there ends the visit with the
// sysop told, before any field is read.
#pragma once

#include <string>

// True when the path (in any case) names an existing file. Otherwise shows "Error reading
// System File!!" and raises DoorError 53 at location `code`, which the trap reports.
bool CheckDropFile(const std::string& path, int code);
