// The time check of every input pass and the endings it leads to, kept apart from the input so
// that the limits are tested on the fake clock.

#include "door/visit/time_check.h"

#include <string>

#include "datafiles/items.h"
#include "door/screen/output.h"
#include "door/state/clock.h"
#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "door/visit/caller_link.h"
#include "platform/machine.h"

namespace {

// The refresh is due over ranges of idle seconds, not at exact ones, so a pass that misses second
// 50 still finds 51 to 55. Past 115 it stays off until a key sets the idle count back.
bool InRefreshWindow(int32_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

// Both signs are needed: DoorStartup clears localMode when a link is named although the drop file
// says LOCAL, and that caller still gets the refresh.
bool CallIsLocal() {
  const CallerRecord& c = Caller();
  return c.connectSpeed == "LOCAL" && c.localMode != 0;
}

[[noreturn]] void KeyboardTimeout(int seconds) {
  const int minutes = seconds / 60;
  const std::string message = "Keyboard timeout after" + NumberText(minutes) + "." +
                              std::to_string((seconds % 60) * 100 / 60) + " minutes . . .";
  DoorNewLine(2);
  DoorPrint(message, 12, 0, 0, 1, 0, 0, 1, 1);
  DelaySeconds(3);
  throw VisitEnd{"Y"};
}

[[noreturn]] void TimeExpired() {
  DoorNewLine(1);
  DoorPrint("Sorry, but your time has expired!", 12, 0, 0, 1, 0, 0, 1, 1);
  throw VisitEnd{"Y"};
}

}  // namespace

void TimeCheck(int32_t& lastKeyClock) {
  CallerRecord& c = Caller();
  if (lastKeyClock < 1) lastKeyClock = ClockSeconds();
  const int32_t idle = SecondsSince(lastKeyClock, ClockSeconds());
  if (c.keyTimeoutSeconds < 60) c.keyTimeoutSeconds = 300;
  // Strictly over the limit: with 300, a caller idle for 300 seconds stays and 301 ends the visit.
  // One who is also out of time gets this ending, as it is tested first.
  if (idle > c.keyTimeoutSeconds) KeyboardTimeout(c.keyTimeoutSeconds);
  if (c.minutesLeftNow < 2) TimeExpired();
  if (c.localDisplay == -1) TheMachine().Console().GotoXY(c.cursorRow, c.cursorColumn);
  if (InRefreshWindow(idle) && !CallIsLocal()) RefreshPort();
}
