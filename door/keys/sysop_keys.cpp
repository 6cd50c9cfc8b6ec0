// The dispatch of the sysop's extended keys: time and level, the help line, the toggles, the
// shell, the dump, the local display, the chat and PCBoard's exit requests.

#include "door/keys/sysop_keys.h"

#include "door/keys/chat.h"
#include "door/keys/shell.h"
#include "door/screen/local_screen.h"
#include "door/screen/status_line.h"
#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "platform/machine.h"

namespace {

int16_t Toggled(int16_t flag) {
  return flag == -1 ? 0 : -1;
}

// A toggle shows its new state on the help line at once.
void ShowToggle(int16_t& flag) {
  flag = Toggled(flag);
  Caller().helpLineShown = 0;
  HelpLine();
}

void ToggleLocalDisplay() {
  CallerRecord& c = Caller();
  LocalConsole& console = TheMachine().Console();
  if (c.localDisplay != 0) {
    c.localDisplay = 0;
    BlankLocalDisplay();
    return;
  }
  c.localDisplay = -1;
  console.SetWindow(24, 25);
  console.SetColour(0, 7);
  console.ClearWindow();
  console.SetColour(7, 0);
  console.SetWindow(1, 23);
  console.GotoXY(1, 1);
  console.ShowCursor(true);
  StatusLine();
}

// Alt-X and Alt-N tell a PCBoard what to do after this caller; a second press takes it back.
void ToggleExitRequest(const char* request) {
  CallerRecord& c = Caller();
  if (!VisitTakesExitRequest()) return;
  c.exitRequest = c.exitRequest == request ? " " : request;
  if (c.localDisplay == -1) StatusLine();
}

}  // namespace

void SysopKey(int keyCode) {
  CallerRecord& c = Caller();
  switch (keyCode) {
    case key::kUp:
      c.minutesDeducted = static_cast<int16_t>(c.minutesDeducted - 5);
      StatusLine();
      return;
    case key::kDown:
      c.minutesDeducted = static_cast<int16_t>(c.minutesDeducted + 5);
      StatusLine();
      return;
    case key::kLeft:
      c.securityLevel -= 1;
      StatusLine();
      return;
    case key::kRight:
      c.securityLevel += 1;
      StatusLine();
      return;
    case key::kHome:
      HelpLine();
      return;
    case key::kF3:
      ShowToggle(c.printerOn);
      return;
    case key::kF4:
      ShowToggle(c.pageOn);
      return;
    case key::kF7:
      ShowToggle(c.alarmOn);
      return;
    case key::kF5:
      SysopShell();
      return;
    case key::kF8:
      throw VisitEnd{"Y"};
    case key::kF9:
      ToggleLocalDisplay();
      return;
    case key::kF10:
      if (c.chatActive == 0) SysopChat();
      return;
    case key::kAltX:
      ToggleExitRequest("X");
      return;
    case key::kAltN:
      ToggleExitRequest("N");
      return;
    default:
      return;
  }
}
