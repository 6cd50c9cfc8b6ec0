// Clearing a stretch of a row on both screens, and the clearing step that the clear to end of
// line shares.
#pragma once

#include <string>

// Blanks `len` cells from (row, col) in background `bg`; a stretch off the text window or past
// column 80 is left alone.
void DoorClearArea(int row, int col, int len, int bg);

// Writes a clearing (colour and blanks, or clear to end of line) at a place on both screens,
// then puts the caller's cursor back where the door keeps it.
void ClearAt(int row, int col, const std::string& clearing);
