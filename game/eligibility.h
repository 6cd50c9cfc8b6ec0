// Who may play today, and the turns of days and hands a visit gives.
#pragma once

// Finds or adds the caller in the player table; a caller who has played today, or whose month
// is used up, goes back to the menu.
[[noreturn]] void EnterPlay();
// The day's hands and the make-up days, then the scores and the way out.
[[noreturn]] void PlayDays();
// The length of today's month.
int DaysInMonth();
// Puts the caller's record back as it was when play was entered, so that a visit the door
// had to end before any play counted does not use up the caller's day.
void GiveBackTheDay();
