// The configuration's door lines and items.

#include "datafiles/configuration.h"

#include <vector>

#include "datafiles/strings.h"

ConfigurationParts SplitConfiguration(std::string_view content) {
  const std::vector<std::string> lines = SplitLines(content);
  const std::string first = lines.empty() ? "" : Upper(TrimBlanks(lines[0]));
  ConfigurationParts parts;
  parts.doorLines = first.ends_with("GTUSER.BBS") ? 6 : 4;
  for (size_t i = parts.doorLines; i < lines.size(); ++i) {
    parts.items += lines[i];
    parts.items += "\r\n";
  }
  return parts;
}
