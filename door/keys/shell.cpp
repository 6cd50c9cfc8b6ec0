// F5, the sysop's command shell: the caller is told and waits, the shell runs on the local
// terminal, and the caller's screen comes back as it was.

#include "door/keys/shell.h"

#include "door/keys/caller_view.h"
#include "door/screen/local_screen.h"
#include "door/screen/output.h"
#include "door/state/carrier.h"
#include "door/state/clock.h"
#include "door/state/program_state.h"
#include "platform/machine.h"

void SysopShell() {
  CallerRecord& c = Caller();
  const CallerView view = SaveCallerView();

  DoorNewLine(1);
  DoorPrint("Sysop has exited to DOS ...", 12, 0, 0, 0, 0, 0, 1);
  DoorNewLine(1);

  LocalConsole& console = TheMachine().Console();
  console.SetWindow(1, 25);
  LocalClear();
  console.ShowCursor(true);
  TheMachine().RunShell();
  LocalClear();
  if (c.localDisplay != -1) console.ShowCursor(false);
  // A caller who went while the shell ran ends the visit now.
  CheckCarrier();

  // The shell is the sysop's time, not the caller's idling.
  c.lastKeyClock = ClockSeconds();
  DoorCls(0);
  DoorNewLine(2);
  DoorPrint("I'm back. Thanks for waiting!", 11, 0, 0, 0, 0, 0, 1, 1);
  ResumeCallerView(view);
}
