// Whether the caller may play today, and the days and hands of a visit with their prompts.

#include "game/eligibility.h"

#include <string>
#include <string_view>

#include "datafiles/items.h"
#include "door/keys/file_display.h"
#include "door/keys/input.h"
#include "door/screen/clear_area.h"
#include "door/screen/output.h"
#include "door/state/program_state.h"
#include "game/pauses.h"
#include "game/play.h"
#include "game/records.h"
#include "game/score_screen.h"
#include "game/visit_month_files.h"

namespace {

// The play panel's name field, columns 11 to 42 of row 5: a longer name would run into the
// board.
constexpr size_t kPanelNameWidth = 32;

// The position of the caller's record, 0 when the caller has none yet.
int FindPlayer(const PlayerTable& table, const std::string& name) {
  const size_t found = table.Find(name);
  return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

void CentredNotice(const char* text, int fg) {
  DoorCls(0);
  DoorPrint(text, fg, 0, 0, 0, 10, 0, 0, 1, 0, 0);
  WaitAnyKey(22);
}

// A yes/no prompt between days and hands: only "N" says no; a time-out says yes.
bool CallerGoesOn(const char* prompt, int fg) {
  DoorInput(1, 60, 0, 0, 1, prompt, fg, 0, 18, 50, 0);
  DoorClearArea(18, 50, 23, 0);
  return UpperKey() != "N";
}

// A month's days are used up: also when the count is above the month, as when a visit that
// began on the last day of a longer month enters play after midnight.
bool MonthUsedUp(const PlayerRecord& player) {
  return player.daysPlayed >= Game().monthDays;
}

}  // namespace

int DaysInMonth() {
  const long month = LeadingNumber(TodayText().substr(0, 2));
  if (month == 2) return 28;
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  return 31;
}

AfterPlay EnterPlay() {
  GameState& game = Game();
  const std::string name = StoredName(Caller().fullName);
  const std::string today = TodayText();
  const int found = FindPlayer(game.table, name);
  if (found != 0) {
    game.currentPlayer = found;
    game.player = game.table.Record(static_cast<size_t>(found - 1));
    if (game.player.lastPlayDate == today) {
      CentredNotice("Sorry, You've Already Played Today", 10);
      return AfterPlay::kLeave;
    }
    game.recordBeforePlay = game.player;
    game.player.lastPlayDate = today;
  } else {
    game.recordBeforePlay.reset();
    game.player = PlayerRecord{name, today, 0, 0};
    game.table.Append(game.player);
    game.currentPlayer = static_cast<int>(game.table.Count());
  }
  SavePlayerFile();
  game.monthDays = DaysInMonth();
  const PlayerRecord& player = CurrentPlayerRecord();
  if (MonthUsedUp(player)) {
    CentredNotice("Your Turns Are All Played For The Month", 12);
    return AfterPlay::kMenu;
  }
  DoorCls(0);
  DisplayFile("table.ans", 0, 1);
  DoorPrint(std::string_view(player.name).substr(0, kPanelNameWidth), 15, 0, 0, 0, 5, 11, 0, 0, 0,
            0);
  DoorPrint(NumberText(player.monthScore), 14, 0, 0, 0, 9, 19, 0, 0, 0, 0);
  PlayDays();
  return AfterPlay::kLeave;
}

void PlayDays() {
  const GameState& game = Game();
  const int days = static_cast<int>(game.makeupDays) + 1;
  for (int day = 1; day <= days; ++day) {
    PlayerRecord& player = CurrentPlayerRecord();
    if (MonthUsedUp(player)) break;
    if (day > 1 && !CallerGoesOn("Make-Up Day? (Y/N) ", 14)) break;
    player.daysPlayed += 1;
    const int hands = static_cast<int>(game.handsPerDay);
    bool declined = false;
    for (int hand = 1; hand <= hands && !declined; ++hand) {
      if (hand > 1 && !CallerGoesOn("Another Hand? (Y/N) ", 31)) {
        declined = true;
        break;
      }
      PlayHand(player.daysPlayed, hand);
    }
    if (declined) break;
  }
  SavePlayerFile();
  ShowScores();
}
