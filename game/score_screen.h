// The score screen: last month's winner and this month's top ten.
#pragma once

// Saves the table first, so the screen shows the order the file holds.
void ShowScores();
