// The configuration file's split between the door's lines and the programs' items.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A configuration file as the programs read it: the door's lines first (4, or 6 when the drop
// file is a GTUSER.BBS, whose board gives the port and node there), then the programs' items.
struct ConfigurationParts {
  size_t doorLines = 4;
  std::string items;  // the lines after the door's, each ended by CR LF
};
ConfigurationParts SplitConfiguration(std::string_view content);
