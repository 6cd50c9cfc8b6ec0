#include <string>

#include "door/caller_record.h"
#include "door/caller_screen.h"
#include "door/output.h"
#include "platform/machine.h"
#include "serial/serial.h"

// As DoorClearArea, the local copy gets no line end: on row 23 it would scroll the window.
void DoorClearEol(int row, int col, int bg) {
  if (row < 1 || row > 23 || col < 1 || col > 80) return;
  CallerRecord& c = Caller();
  const std::string clear = ColourSequence(15, bg, false) + "\x1b[0K";
  if (c.localDisplay == -1) {
    LocalConsole& console = TheMachine().Console();
    console.GotoXY(row, col);
    console.Write(clear);
  }
  if (c.localMode == 0) {
    DoorPrint("", 0, 0, 0, 0, row, col);
    SendToCaller(clear);
  }
  DoorPrint("", 0, 0, 0, 0, c.cursorRow, c.cursorColumn);
}
