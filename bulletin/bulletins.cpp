// The bulletins: the paths from the configuration, the top ten from the head of player.dat, and
// the two layouts, zone by zone.

#include "bulletin/bulletins.h"

#include <algorithm>
#include <optional>

#include "datafiles/configuration.h"
#include "datafiles/file_failure.h"
#include "datafiles/file_replacement.h"
#include "datafiles/items.h"
#include "datafiles/strings.h"
#include "datafiles/whole_files.h"

namespace {

// Builds the board's own two bulletins. BuildBulletins takes the two output paths from the
// configuration and at most ten records from player.dat, in file order, and hands the same entries
// to the ANSI and the plain layout. Both layouts make their rows with ZoneLine, so where a column
// lands depends on the length of the values before it. Failures in reading player.dat or replacing
// a bulletin are turned into BulletinFailure on the way out.
constexpr int kZoneWidth = 14;
constexpr size_t kListed = 10;
constexpr int kAnsiRows = 13;
const std::string kEsc = "\x1b";

std::string Digits(double value) {
  return TrimLeft(NumberText(value));
}

// Step one of the fitting, for both bulletins.
std::string FitAnsiName(const std::string& name) {
  // In AnsiBulletin the name follows a colour code of which ZoneLine counts nine characters. A
  // name of 3 gains four blanks and ends at column 14 + 9 + 7 = 30, one of 16 at 39, so both move
  // on to the stop at 42. Without the blanks the short one would end at 26 and stop at 28, pulling
  // its days and score one zone left.
  std::string fitted = name.substr(0, 16);
  if (fitted.size() < 8) fitted += "    ";
  return fitted;
}

// No colour code is counted here, so 13 is the longest name that stays inside its zone: 14 + 13 =
// 27, then one blank to 28. A fourteenth character would push the days from column 42 to 56.
std::string FitPlainName(const std::string& name) {
  return FitAnsiName(name).substr(0, 13);
}

std::string ReadOrFail(const std::string& path, const std::string& failure) {
  std::optional<std::string> content = ReadWholeFile(path);
  if (!content) throw BulletinFailure(failure);
  return *content;
}

}  // namespace

BulletinPaths ReadBulletinPaths(std::string_view configuration) {
  // The door's lines are whole lines, as the game reads them, so a comma in the board's name
  // does not move the paths.
  const ConfigurationParts parts = SplitConfiguration(configuration);
  ItemReader reader(parts.items);
  // The result is dropped on purpose: if this item is missing, the paths come out empty and the
  // check below reports it.
  reader.NextText();
  BulletinPaths paths;
  // An empty item and the end of the items both become an empty path, so one test covers both.
  paths.ansi = reader.NextText().value_or("");
  paths.plain = reader.NextText().value_or("");
  if (paths.ansi.empty() || paths.plain.empty()) {
    throw BulletinFailure("the configuration file names no bulletin paths after the door's " +
                          std::to_string(parts.doorLines) + " lines");
  }
  return paths;
}

std::vector<BulletinEntry> ReadTopTen(PlayerFileReader& playerFile) {
  std::vector<BulletinEntry> entries;
  try {
    // The size is tested before the read, so an eleventh record is never asked for. A shorter file
    // ends the loop with fewer entries, possibly none.
    while (entries.size() < kListed) {
      const std::optional<PlayerRecord> record = playerFile.NextRecord();
      if (!record) break;
      entries.push_back(
          {record->name, static_cast<double>(record->daysPlayed), record->monthScore});
    }
  } catch (const MonthFileFailure& failure) {
    // Only the text survives here; the failure's number is lost to the caller.
    throw BulletinFailure(failure.what());
  }
  return entries;
}


std::string ZoneLine(const std::vector<std::string>& values) {
  std::string line;
  int column = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    line += values[i];
    // Of a colour code only the ESC byte is below 32. The rest counts as columns although a
    // terminal does not show it: six for [0;36m.
    column += static_cast<int>(std::count_if(values[i].begin(), values[i].end(),
                                             [](unsigned char ch) { return ch >= 32; }));
    if (i + 1 == values.size()) break;
    // Gives 1 to 14 blanks, never 0: a value ending at column 20 gets 8, one ending exactly at 28
    // gets 14. An empty value therefore skips a whole zone, which is how the layouts leave gaps.
    const int blanks = kZoneWidth - column % kZoneWidth;
    line.append(static_cast<size_t>(blanks), ' ');
    column += blanks;
  }
  return line;
}

std::vector<std::string> AnsiHeadLines() {
  return {
      "", "",
      "", "      " + kEsc + "[1;35m" + std::string(27, ' ') + "TOP TEN",
      "", "      " + kEsc + "[1;31;40m" + std::string(20, ' ') + "-=-=  SCOREBOARD =-=-",
      "",
  };
}

std::vector<std::string> PlainHeadLines() {
  return {
      "", "", std::string(33, ' ') + "TOP TEN", "", std::string(26, ' ') + "-=-=  SCOREBOARD =-=-",
      "",
  };
}

std::string AnsiBulletin(const std::vector<BulletinEntry>& entries) {
  std::vector<std::string> lines = AnsiHeadLines();
  lines.insert(lines.end(), {"      " + kEsc + "[1;34m" + std::string(21, ' ') + "TANDRAL",
                             kEsc + "[1;37;40m", ZoneLine({"", "NAME", "", "    DAYS", "SCORE"})});
  const size_t n = std::min(entries.size(), kListed);
  for (size_t i = 0; i < n; ++i) {
    const BulletinEntry& e = entries[i];
    lines.push_back(ZoneLine({"", kEsc + "[1;36;40m" + FitAnsiName(e.name), "",
                              kEsc + "[0;36m" + Digits(e.daysPlayed),
                              kEsc + "[1;32m" + NumberText(e.monthScore)}));
  }
  // Blank rows keep the height fixed: 7 head lines, 3 title lines, 13 rows and the reset make 24
  // lines with ten entries or none.
  for (size_t i = n; i < kAnsiRows; ++i) lines.emplace_back();
  lines.push_back(kEsc + "[0m");
  return JoinLines(lines);
}

std::string PlainBulletin(const std::vector<BulletinEntry>& entries) {
  std::vector<std::string> lines = PlainHeadLines();
  lines.insert(lines.end(), {std::string(27, ' ') + "TANDRAL", "",
                             ZoneLine({"", "NAME", "", "  DAYS", " SCORE"})});
  const size_t n = std::min(entries.size(), kListed);
  for (size_t i = 0; i < n; ++i) {
    const BulletinEntry& e = entries[i];
    lines.push_back(ZoneLine(
        {"", FitPlainName(e.name), "", "  " + NumberText(e.daysPlayed), NumberText(e.monthScore)}));
  }
  lines.emplace_back();
  return JoinLines(lines);
}

void BuildBulletins(const std::string& configPath, const BulletinNotice& notice) {
  if (configPath.empty()) {
    throw BulletinFailure("name the door's configuration file: rankbul <configuration file>");
  }
  const std::string configuration =
      ReadOrFail(configPath, "cannot read the configuration file " + configPath);
  // Calling an empty std::function would throw. The notices come before the paths are checked, so
  // they are told even when that check then fails.
  if (notice) {
    for (const size_t line : CrowdedPathLines(SplitConfiguration(configuration))) {
      notice(CrowdedPathNotice(configPath, line));
    }
  }
  const BulletinPaths paths = ReadBulletinPaths(configuration);
  std::vector<BulletinEntry> entries;
  try {
    PlayerFileReader playerFile(kPlayerFile);
    entries = ReadTopTen(playerFile);
  } catch (const MonthFileFailure& failure) {
    // Failures met while reading records have already become BulletinFailure in ReadTopTen and
    // pass this handler by. What arrives here comes from opening the file, with its number still
    // at hand to choose the advice.
    if (failure.number != kMonthFileMissing) {
      throw BulletinFailure(failure.what() + WhatToRun(failure.number));
    }
    throw BulletinFailure(
        "cannot read player.dat in the current directory (run tandinit there first; " +
        std::string(kTandinitResets) + ")");
  }
  try {
    // The entries are complete by now, so a failure in player.dat leaves both old bulletins in
    // place.
    ReplaceFile(paths.ansi, AnsiBulletin(entries));
    ReplaceFile(paths.plain, PlainBulletin(entries));
  } catch (const FileFailure& failure) {
    throw BulletinFailure(failure.what());
  }
}
