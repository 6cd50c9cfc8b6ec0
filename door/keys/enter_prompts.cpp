// The Enter prompts: the prompt on row 23 (below the text when the cursor is there), one entry
// through DoorInput, and for an ANSI caller the row cleared and the cursor put back.

#include "door/keys/enter_prompts.h"

#include <string>

#include "door/keys/input.h"
#include "door/screen/clear_eol.h"
#include "door/screen/output.h"
#include "door/state/program_state.h"

namespace {

struct Cursor {
  int row;
  int column;
};

Cursor Remember() {
  return {Caller().cursorRow, Caller().cursorColumn};
}

void Restore(const Cursor& cursor) {
  DoorClearEol(23, 1, 0);
  DoorPrint("", 15, 0, 0, 0, cursor.row, cursor.column);
}

}  // namespace

void PressEnter() {
  CallerRecord& c = Caller();
  if (c.cursorRow == 23) DoorNewLine(1);
  const bool ansi = c.ansiEnabled == -1;
  const Cursor cursor = Remember();
  if (ansi) {
    DoorClearEol(23, 1, 0);
    DoorPrint(" Press (%}ENTER}) to Continue ", 12, 0, 0, 0, 23, 0, 0, 1, 0, 1);
  } else {
    if (c.cursorRow < 23) DoorNewLine(1);
    DoorPrint(std::string(27, ' ') + " Press (ENTER) to Continue ", 15, 0);
  }
  c.skipLineEnd = 1;
  DoorInput(80, 0, 0, 0, 0, "", 0, 0, 0, 0, 0);
  if (ansi) Restore(cursor);
}

void PressEnterOrExit() {
  CallerRecord& c = Caller();
  const bool ansi = c.ansiEnabled == -1;
  const bool onLastRow = c.cursorRow == 23;
  if (onLastRow) DoorNewLine(1);
  // Taken before the row is cleared: clearing moves the caller's cursor to row 23.
  const Cursor cursor = Remember();
  if (!onLastRow && ansi) DoorClearEol(23, 1, 0);
  if (ansi) {
    DoorPrint(" Press (%}ENTER}) to Continue or (%}E}) to Exit ", 12, 0, 0, 0, 23, 0, 0, 1, 0, 1);
  } else {
    if (c.cursorRow < 23) DoorNewLine(1);
    DoorPrint(std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit", 15, 0, 0, 0, 0, 0,
              1);
  }
  c.skipLineEnd = 1;
  DoorInput(1, 0, 10, 0, 1, "", 0, 0, 0, 0, 0);
  if (ansi) Restore(cursor);
}
