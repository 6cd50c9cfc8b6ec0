// Who may play today, and the turns of days and hands a visit gives.
#pragma once

// Where a visit goes when its play is over.
enum class AfterPlay {
  kMenu,   // the month's days were used up: the menu again
  kLeave,  // back to the board
};

// Finds or adds the caller in the player table; a caller who has played today leaves, one
// whose month is used up goes back to the menu; otherwise the days and hands are played.
AfterPlay EnterPlay();
// The day's hands and the make-up days, then the scores.
void PlayDays();
// The length of today's month.
int DaysInMonth();
