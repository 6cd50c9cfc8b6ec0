// The configuration file's split between the door's lines and the programs' items.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A configuration file as the programs read it: the door's lines first (4, or 6 when the drop
// file is a GTUSER.BBS, whose board gives the port and node there), then the programs' items.
struct ConfigurationParts {
  size_t doorLines = 4;
  std::string items;  // the lines after the door's, each ended by CR LF
};
ConfigurationParts SplitConfiguration(std::string_view content);
// The lines (numbered from the file's first) that hold one of the two bulletin paths, the
// items' second and third, together with another item: a comma ends an item unless it stands
// in double quotes, so such a path is cut there and every setting after it moves on.
std::vector<size_t> CrowdedPathLines(const ConfigurationParts& parts);
// What the programs tell the sysop of such a line of the configuration file at `path`.
std::string CrowdedPathNotice(std::string_view path, size_t line);
