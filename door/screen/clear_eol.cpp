// Clearing to the end of a row on both screens, through the clearing step of clear_area.

#include "door/screen/clear_eol.h"

#include <string>

#include "door/screen/clear_area.h"
#include "door/screen/output.h"

void DoorClearEol(int row, int col, int bg) {
  if (row < 1 || row > 23 || col < 1 || col > 80) return;
  ClearAt(row, col, ColourSequence(15, bg, false) + "\x1b[0K");
}
