// The points of each discard on the caller's record and the panel, and the bonus of the 48th.

#include "game/scoring.h"

#include "door/screen/clear_area.h"
#include "door/screen/output.h"
#include "door/state/clock.h"
#include "game/board.h"
#include "game/records.h"

bool ScoreDiscard(HandState& hand) {
  const int n = ++hand.discards;
  const int points = DiscardPoints(n);
  PlayerRecord& player = CurrentPlayerRecord();
  player.monthScore += points;
  Game().visitPoints += static_cast<float>(points);
  const bool won = n == kWinningDiscards;
  if (won) {
    for (int row = 3; row <= 9; ++row) DoorClearArea(row, 44, 30, 0);
    DoorPrint("%{*{ BONUS = 1000 %{*{", 15, 0, 0, 0, 5, 52, 0, 0, 0, 1);
    DelaySeconds(3);
  }
  WritePanelNumber(player.monthScore, 9, 19, 14);
  WritePanelNumber(Game().visitPoints, 7, 19, 14);
  return won;
}
