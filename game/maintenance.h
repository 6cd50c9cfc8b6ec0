// The month's turn-over.
#pragma once

// Starts a new month when player.dat was begun in an earlier one.
void CheckMonthlyMaintenance();
// Keeps the month's winner, empties the player table and deals the new month's set. Under the
// lock, while the game's table is player.dat as it is on disk.
void MonthlyMaintenance();
