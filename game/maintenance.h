// The month's turn-over.
#pragma once

// Starts a new month when player.dat was begun in an earlier one.
void CheckMonthlyMaintenance();
// Keeps the month's winner, empties the player table and deals the new month's set.
void MonthlyMaintenance();
