// tandedit check: every file of the month read as the door reads it, and the repair that does
// what the door would do, never dropping a sound record.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monthfiles/deal_files.h"
#include "monthfiles/month_lock.h"

// Where the records a repair sets aside go, each under the reason, in the door's own form so
// that a sysop can mend one and put it back.
inline constexpr const char* kSetAsideFile = "player.bad";
inline constexpr const char* kScoreSetAsideFile = "hiscore.bad";

struct FileVerdict {
  std::string file;
  bool sound = true;
  // What a sound file holds; otherwise what is wrong and what the door does about it, or what
  // the repair did.
  std::string what;
};

// The numbers a remade deal of the month of player.dat's date is shuffled from: the league's in
// a league (nullopt otherwise), so that the deal stays the league's.
using LeagueDealsOf = std::function<std::optional<UniformSource>(const std::string& fileDate)>;

// player.dat, hiscore.dat and every deal file n.crd here. With `repair`, under the lock, a
// damaged player.dat keeps its sound records (those it cannot read go to kSetAsideFile), a
// damaged hiscore.dat goes to kScoreSetAsideFile and holds no winner, and a damaged deal file
// is made afresh; the verdicts then say what was done, and a file mended is sound.
std::vector<FileVerdict> CheckMonthFiles(bool repair, const MonthLockTaker& lock,
                                         const LeagueDealsOf& leagueDeals);

// A moment as the sysop's tool names it: MM-DD-YYYY HH:MM:SS, local time.
std::string LocalTimeText(std::time_t when);

// What a repair keeps of the content of a damaged player.dat: the file with its sound records,
// sorted as the door saves, and the text that sets the others aside; nullopt when the file has
// no date line to keep. `when` names the moment in the text.
struct SortedOut {
  std::string playerFile;
  std::string setAside;
  size_t kept = 0;
  size_t aside = 0;
};
std::optional<SortedOut> SortOutRecords(std::string_view content, const std::string& when);
