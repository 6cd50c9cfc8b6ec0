// The clock of the day in whole seconds, the pauses of 18 ticks a second with the carrier check
// after them, and the minute accounts of the caller record, all on the installed machine's
// clock.

#include "door/state/clock.h"

#include <algorithm>
#include <cmath>

#include "door/state/carrier.h"
#include "door/state/program_state.h"
#include "platform/machine.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int kMinutesPerDay = 1440;
constexpr double kTicksPerSecond = 18.2065;

}  // namespace

int DelayMilliseconds(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(std::lround(n * 18 * 1000.0 / kTicksPerSecond));
}

int32_t ClockSeconds() {
  return static_cast<int32_t>(SecondsOfDay(TheMachine().Now()));
}

int32_t SecondsSince(int32_t from, int32_t to) {
  const int32_t d = to - from;
  return d < 0 ? d + kSecondsPerDay : d;
}

void PauseMilliseconds(int ms) {
  if (ms <= 0) return;
  TheMachine().Sleep(ms);
  CheckCarrier();
}

void DelaySeconds(int n) {
  PauseMilliseconds(DelayMilliseconds(n));
}

void DelaySecondsOrKey(int n) {
  Machine& machine = TheMachine();
  WaitUntil(DelayMilliseconds(n), -1, [&machine] { return machine.KeyWaiting(); });
}

namespace {

bool WaitSlices(int ms, int fd, bool console, const std::function<bool()>& done) {
  Machine& machine = TheMachine();
  bool met = done();
  for (int remaining = ms; !met && remaining > 0 && !machine.CallerGone(); met = done()) {
    const double before = SecondsOfDay(machine.Now());
    if (console) {
      machine.WaitForInput(remaining, fd);
    } else {
      machine.WaitForCaller(remaining, fd);
    }
    double passed = SecondsOfDay(machine.Now()) - before;
    if (passed < 0) passed += kSecondsPerDay;
    // At least a millisecond a slice, so a wait that returns early cannot spin for ever.
    remaining -= std::max(1, static_cast<int>(std::lround(passed * 1000)));
  }
  CheckCarrier();
  return met;
}

}  // namespace

bool WaitUntil(int ms, int fd, const std::function<bool()>& done) {
  return WaitSlices(ms, fd, true, done);
}

bool WaitForCallerUntil(int ms, int fd, const std::function<bool()>& done) {
  return WaitSlices(ms, fd, false, done);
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
