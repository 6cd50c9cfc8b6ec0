// Clearing a row of the text window from a column to its end, on both screens.
#pragma once

// A place off the text window is left alone.
void DoorClearEol(int row, int col, int bg);
