/*
 * Lets the sysop use a shell in the middle of a visit. The screen, cursor and typed text are saved
 * before the waiting notice overwrites them, and restored after the shell has ended and PressEnter
 * returns.
 */
#include <string>

#include "door/file_display.h"
#include "door/input.h"
#include "door/output.h"
#include "door/program_state.h"
#include "door/screen_save.h"
#include "door/sysop_keys.h"
#include "platform/machine.h"

void SysopShell() {
  CallerRecord& c = Caller();
  const SavedScreen saved = SaveScreen(0, 1);
  const int16_t row = c.cursorRow;
  const int16_t column = c.cursorColumn;
  const std::string text = c.inputText;

  DoorNewLine(1);
  DoorPrint("Sysop has exited to DOS ...", 12, 0, 0, 0, 0, 0, 1);
  DoorNewLine(1);

  LocalConsole& console = TheMachine().Console();
  console.SetWindow(1, 25);
  console.SetColour(7, 0);
  console.ClearWindow();
  console.ShowCursor(true);
  TheMachine().RunShell();
  console.SetColour(7, 0);
  console.ClearWindow();
  if (c.localDisplay != -1) console.ShowCursor(false);

  // The shell is the sysop's time, not the caller's idling.
  c.lastKeyClock = ClockSeconds();
  DoorCls(0);
  DoorNewLine(2);
  DoorPrint("I'm back. Thanks for waiting!", 11, 0, 0, 0, 0, 0, 1, 1);
  PressEnter();
  RepaintScreen(saved);
  // The notices and the clear moved the tracked cursor; the empty print then moves the screens'
  // cursor without writing text.
  c.cursorRow = row;
  c.cursorColumn = column;
  DoorPrint("", 15, 0, 0, 0, row, column);
  c.inputText = text;
}
