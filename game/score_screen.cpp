// The score screens: the board's, from the menu and at the end of the play, and the league's.

#include "game/score_screen.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/items.h"
#include "door/keys/file_display.h"
#include "door/screen/output.h"
#include "game/league.h"
#include "game/pauses.h"
#include "game/records.h"
#include "game/visit_month_files.h"
#include "league/member.h"

// Draws two top-ten screens, each by showing its picture file, printing the data over it at fixed
// rows and columns, and waiting for a key. The board's scores come from the game's table, which is
// saved first; the league's come from LeagueTableNow, which may have none to give. Both lists take
// at most ten entries, on rows 10 to 19, and cut long names to keep the columns apart.
void ShowScores() {
  SavePlayerFile();
  DisplayFile("score.ans", 0, 1);
  DoorPrint("~LAST MONTH'S WINNER~   `-`    " + Game().winner.name.substr(0, 16), 12, 0, 0, 0, 6, 0,
            0, 1, 0, 1);
  const PlayerTable& table = Game().table;
  const size_t shown = std::min<size_t>(table.Count(), 10);
  for (size_t i = 0; i < shown; ++i) {
    const std::string_view name = table.Name(i);
    const int row = static_cast<int>(i) + 10;
    DoorPrint(name.size() > 20 ? name.substr(0, 18) : name, 11, 0, 0, 0, row, 22, 0, 0, 0, 0);
    DoorPrint(NumberText(table.DaysPlayed(i)), 10, 0, 0, 0, row, 46, 0, 0, 0, 0);
    DoorPrint(NumberText(table.MonthScore(i)), 14, 0, 0, 0, row, 53, 0, 0, 0, 0);
  }
  WaitAnyKey(23);
}

namespace {

// The limit and the cut length differ: with 20 and 18, a name of 20 characters stays whole and one
// of 21 shrinks to 18. The result points into the caller's text, which must outlive it.
std::string_view Cut(std::string_view text, size_t longest, size_t shown) {
  return text.size() > longest ? text.substr(0, shown) : text;
}

}  // namespace

// Game().league must hold a value, since it is read without a test; the menu calls this only when
// InLeague() is true.
void ShowLeagueScores() {
  DisplayFile("lscore.ans", 0, 1);
  const std::string& league = Game().league->league;
  const std::optional<LeagueTable> table = LeagueTableNow();
  if (!table) {
    DoorPrint(league, 14, 0, 0, 0, 6, 0, 0, 1, 0, 0);
    DoorPrint("The league's table has not come in yet", 7, 0, 0, 0, 10, 7, 0, 0, 0, 0);
    WaitAnyKey(23);
    return;
  }
  DoorPrint(league + " - " + MonthName(table->month), 14, 0, 0, 0, 6, 0, 0, 1, 0, 0);
  const size_t shown = std::min<size_t>(table->entries.size(), 10);
  for (size_t i = 0; i < shown; ++i) {
    const TableEntry& entry = table->entries[i];
    const int row = static_cast<int>(i) + 10;
    DoorPrint(Cut(entry.name, 20, 18), 11, 0, 0, 0, row, 7, 0, 0, 0, 0);
    DoorPrint(Cut(entry.board, 24, 24), 13, 0, 0, 0, row, 29, 0, 0, 0, 0);
    DoorPrint(NumberText(entry.days), 10, 0, 0, 0, row, 55, 0, 0, 0, 0);
    DoorPrint(NumberText(static_cast<double>(entry.score)), 14, 0, 0, 0, row, 61, 0, 0, 0, 0);
  }
  WaitAnyKey(23);
}
