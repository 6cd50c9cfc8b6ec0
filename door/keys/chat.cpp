// F10, the sysop's chat: both sides type to the one screen until Esc at the console, and the
// minutes it took are given back to the caller.

#include "door/keys/chat.h"

#include "door/keys/caller_view.h"
#include "door/keys/input.h"
#include "door/screen/local_screen.h"
#include "door/screen/output.h"
#include "door/screen/status_line.h"
#include "door/state/program_state.h"
#include "platform/machine.h"

void SysopChat() {
  CallerRecord& c = Caller();
  const int16_t display = c.localDisplay;
  c.localDisplay = -1;
  const CallerView view = SaveCallerView();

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
  if (minutes < 0) minutes += 1440;
  c.minutesDeducted = static_cast<int16_t>(c.minutesDeducted - minutes);
  StatusLine();

  c.chatActive = 0;
  c.localDisplay = display;
  if (display == 0) BlankLocalDisplay();
  ResumeCallerView(view);
}
