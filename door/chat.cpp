/*
 * Runs a chat between sysop and caller, then brings back the interrupted screen. The display
 * setting, screen, cursor and typed text are saved before the chat draws anything; input is then
 * read until it is a lone Escape. The chat's length is taken off minutesDeducted, and the saved
 * state is put back.
 */
#include <string>

#include "door/file_display.h"
#include "door/input.h"
#include "door/output.h"
#include "door/program_state.h"
#include "door/screen_save.h"
#include "door/status_line.h"
#include "door/sysop_keys.h"
#include "door/time_check.h"
#include "platform/machine.h"

namespace {

int MinuteOfDay(const LocalTime& t) {
  return t.hour * 60 + t.minute;
}

}  // namespace

void SysopChat() {
  CallerRecord& c = Caller();
  const int16_t display = c.localDisplay;
  // The chat shows on the local console even when the sysop had the display off.
  c.localDisplay = -1;
  const SavedScreen saved = SaveScreen(0, 1);
  const int16_t row = c.cursorRow;
  const int16_t column = c.cursorColumn;
  const std::string text = c.inputText;

  DoorCls(0);
  const LocalTime start = TheMachine().Now();
  DoorPrint("Sysop CHAT active at " + HoursAndMinutes(start), 15, 0, 0, 0, 0, 0, 1);
  c.chatActive = 1;
  c.cursorRow = 3;
  c.cursorColumn = 1;
  for (;;) {
    TheMachine().Console().GotoXY(c.cursorRow, c.cursorColumn);
    if (c.inputText == "\x1b") break;
    DoorInput(0, 0, 10, 0, 1, "", 0, 0, 0, 0, 1);
  }
  c.inputText.clear();
  DoorNewLine(2);
  const LocalTime end = TheMachine().Now();
  DoorPrint("Sysop CHAT ended at " + HoursAndMinutes(end), 15, 0, 0, 0, 0, 0, 1);

  // A chat that runs over midnight still lasts only its own minutes.
  int minutes = MinuteOfDay(end) - MinuteOfDay(start);
  // From 23:50 to 00:10 the difference is 10 - 1430 = -1420, and adding 1440 gives 20.
  if (minutes < 0) minutes += 1440;
  c.minutesDeducted = static_cast<int16_t>(c.minutesDeducted - minutes);
  StatusLine();

  c.chatActive = 0;
  c.localDisplay = display;
  // With the display off again, the chat's text would otherwise stay on the local console.
  if (display == 0) {
    LocalConsole& console = TheMachine().Console();
    console.SetWindow(1, 25);
    console.SetColour(7, 0);
    console.ClearWindow();
    console.GotoXY(1, 1);
    console.ShowCursor(false);
  }
  PressEnter();
  RepaintScreen(saved);
  c.cursorRow = row;
  c.cursorColumn = column;
  DoorPrint("", 15, 0, 0, 0, row, column);
  // The chat's input went through the same field, so the text typed before it is put back last.
  c.inputText = text;
}
