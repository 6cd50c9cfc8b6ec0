// The score screen, from the menu and at the end of the play.

#include "game/score_screen.h"

#include <algorithm>
#include <string>

#include "datafiles/text_files.h"
#include "door/screen/file_display.h"
#include "door/screen/output.h"
#include "game/pauses.h"
#include "game/player_files.h"
#include "game/records.h"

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
