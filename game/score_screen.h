// The score screens: last month's winner and this month's top ten of the board, and in a
// league the league's top ten.
#pragma once

// Saves the table first, so the screen shows the order the file holds.
void ShowScores();
// The league's top ten from its table of the board's month: name, board, days and score of
// each, under the league's name and month.
void ShowLeagueScores();
