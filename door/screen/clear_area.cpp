// Clearing a stretch of a row on both screens; the local copy and the caller get the same
// blanks, so both screens keep one picture.

#include "door/screen/clear_area.h"

#include <algorithm>
#include <string>

#include "door/screen/caller_screen.h"
#include "door/screen/output.h"
#include "door/state/program_state.h"
#include "platform/machine.h"

// The local copy gets no line end after the clearing: on row 23 it would scroll the door's
// text window, and the cursor is placed again at the end anyway.
void ClearAt(int row, int col, const std::string& clearing) {
  CallerRecord& c = Caller();
  if (c.localDisplay == -1) {
    LocalConsole& console = TheMachine().Console();
    console.GotoXY(row, col);
    console.Write(clearing);
  }
  if (c.localMode == 0) {
    DoorPrint("", 0, 0, 0, 0, row, col);
    SendToCaller(clearing);
  }
  DoorPrint("", 0, 0, 0, 0, c.cursorRow, c.cursorColumn);
}

void DoorClearArea(int row, int col, int len, int bg) {
  if (row < 1 || row > 23 || col < 1 || col > 80 || col + len > 80) return;
  ClearAt(row, col,
          ColourSequence(15, bg, false) + std::string(static_cast<size_t>(std::max(len, 0)), ' '));
}
