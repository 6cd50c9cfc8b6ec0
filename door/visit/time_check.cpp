// The time check of every input pass and the endings it leads to, kept apart from the input so
// that the limits are tested on the fake clock.

#include "door/visit/time_check.h"

#include <string>

#include "datafiles/text_files.h"
#include "door/keys/input.h"
#include "door/screen/output.h"
#include "door/visit/exit.h"
#include "door/visit/program_state.h"
#include "door/visit/startup.h"
#include "platform/machine.h"
#include "serial/serial.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int kMinutesPerDay = 1440;

bool InRefreshWindow(int32_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

bool CallIsLocal() {
  const CallerRecord& c = Caller();
  return c.connectSpeed == "LOCAL" && c.localMode != 0;
}

[[noreturn]] void KeyboardTimeout(int seconds) {
  const std::string message = "Keyboard timeout after" + NumberText(seconds / 60) + "." +
                              std::to_string((seconds % 60) * 100 / 60) + " minutes . . .";
  DoorNewLine(2);
  DoorPrint(message, 12, 0, 0, 1, 0, 0, 1, 1);
  DelaySeconds(3);
  DoorExit("Y");
}

[[noreturn]] void TimeExpired() {
  DoorNewLine(1);
  DoorPrint("Sorry, but your time has expired!", 12, 0, 0, 1, 0, 0, 1, 1);
  DoorExit("Y");
}

// Closing and reopening the port during an idle wait wakes a modem or driver that has gone
// quiet; the carrier is checked afresh afterwards.
void RefreshPort() {
  SerialCarrierEvent(false);
  SerialClose();
  DelaySeconds(2);
  OpenCallerPort();
  if (SerialCarrierLost() != 0) CarrierLost();
  SerialSetCarrierHandler([] { CarrierLost(); });
  SerialCarrierEvent(true);
  Caller().localMode = 0;
}

}  // namespace

int32_t SecondsSince(int32_t from, int32_t to) {
  const int32_t d = to - from;
  return d < 0 ? d + kSecondsPerDay : d;
}

void TimeRefresh() {
  CallerRecord& c = Caller();
  const LocalTime now = TheMachine().Now();
  int clockMinute = MinuteOfDay(now);
  if (clockMinute < c.doorStartMinute) clockMinute += kMinutesPerDay;
  c.clockMinute = static_cast<int16_t>(clockMinute);
  c.minutesInDoor = static_cast<int16_t>(clockMinute - c.doorStartMinute);
  int online = clockMinute - c.callStartMinute;
  if (online < 0) online += kMinutesPerDay;
  c.minutesOnline = static_cast<int16_t>(online);
  const int left = c.minutesLeft - c.minutesDeducted - c.minutesInDoor;
  c.minutesLeftNow = static_cast<int16_t>(left < 1 ? 0 : left);
}

void TimeCheck(int32_t& lastKeyClock) {
  CallerRecord& c = Caller();
  if (lastKeyClock < 1) lastKeyClock = ClockSeconds();
  const int32_t idle = SecondsSince(lastKeyClock, ClockSeconds());
  if (c.keyTimeoutSeconds < 60) c.keyTimeoutSeconds = 300;
  if (idle > c.keyTimeoutSeconds) KeyboardTimeout(c.keyTimeoutSeconds);
  if (c.minutesLeftNow < 2) TimeExpired();
  if (c.localDisplay == -1) TheMachine().Console().GotoXY(c.cursorRow, c.cursorColumn);
  if (InRefreshWindow(idle) && !CallIsLocal()) RefreshPort();
}

void CarrierLost() {
  // The notice below writes to the link too; a write that finds the carrier gone must not
  // raise the event again.
  SerialCarrierEvent(false);
  const CallerRecord& c = Caller();
  if (c.localDisplay == -1) {
    DoorCls(0);
    LocalConsole& console = TheMachine().Console();
    console.GotoXY(10, 20);
    console.SetColour(12, 0);
    console.Write("Carrier lost ...");
    console.SetColour(11, 0);
    console.Write(" Loading " + c.bbsName + "\r\n");
    console.SetColour(15, 0);
  }
  DoorExit("N");
}
