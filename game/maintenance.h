// The month's turn-over and the score screen.
#pragma once

// Starts a new month when player.dat was begun in an earlier one.
void CheckMonthlyMaintenance();
// Keeps the month's winner, empties the player table and deals the new month's set.
void MonthlyMaintenance();
// The score screen: last month's winner and this month's top ten.
void ShowScores();
