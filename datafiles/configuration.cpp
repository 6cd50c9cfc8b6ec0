// The configuration's door lines and items.

#include "datafiles/configuration.h"

#include <algorithm>
#include <vector>

#include "datafiles/items.h"
#include "datafiles/strings.h"

// Divides the configuration into the door's lines and the items after them, and finds path items
// that share a line with another. The first line decides whether four or six lines are skipped,
// and a shorter file simply yields no items. Each remaining line is given its line end again,
// which CrowdedPathLines counts to get back to line numbers in the file.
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

std::vector<size_t> CrowdedPathLines(const ConfigurationParts& parts) {
  const std::string_view items = parts.items;
  ItemReader reader(items);
  struct Placed {
    size_t line = 0;
    bool commaAfter = false;
  };
  std::vector<Placed> placed;
  for (int item = 0; item < 3; ++item) {
    const size_t start = reader.Taken();
    if (!reader.NextText()) break;
    const size_t end = reader.Taken();
    const auto lineEnds =
        std::count(items.begin(), items.begin() + static_cast<ptrdiff_t>(start), '\n');
    // With 4 door lines and one line end before the item, the line is 4 + 1 + 1 = 6.
    placed.push_back({parts.doorLines + static_cast<size_t>(lineEnds) + 1,
                      end > start && items[end - 1] == ','});
  }
  std::vector<size_t> crowded;
  // Starts at 1 because item 0 is not a path, though a comma after it still crowds the first path.
  for (size_t path = 1; path < placed.size(); ++path) {
    const bool shared = placed[path].commaAfter || placed[path - 1].commaAfter;
    // Two paths on one line give that line once; comparing with the last is enough, as line
    // numbers never fall.
    if (shared && (crowded.empty() || crowded.back() != placed[path].line)) {
      crowded.push_back(placed[path].line);
    }
  }
  return crowded;
}

std::string CrowdedPathNotice(std::string_view path, size_t line) {
  return std::string(path) + " line " + std::to_string(line) +
         " holds more than one item; quote a path that holds a comma";
}
