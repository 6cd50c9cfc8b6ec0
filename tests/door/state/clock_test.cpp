// The door's clock on the fake machine: seconds of the day, midnight, the pauses and the
// caller's minute accounts.

#include "door/state/clock.h"

#include <gtest/gtest.h>

#include "door/state/program_state.h"
#include "platform/machine.h"
#include "sysop_fixture.h"

namespace {

// Checks the door's time arithmetic on a fake machine whose clock moves only as told, so pauses
// can be measured exactly without real waiting. One group covers seconds of the day and their wrap
// at midnight, another the pauses with and without a key, and the last sets a caller's start
// minutes and the clock, calls TimeRefresh and reads the accounts back from the shared
// CallerRecord.
class ClockTest : public SysopFixture {};

TEST_F(ClockTest, SecondsSinceAddsADayAcrossMidnight) {
  EXPECT_EQ(SecondsSince(100, 160), 60);
  EXPECT_EQ(SecondsSince(86399, 0), 1);
  // 60 seconds remain until midnight at 86400, and 250 follow it: 310.
  EXPECT_EQ(SecondsSince(86340, 250), 310);
  EXPECT_EQ(SecondsSince(500, 500), 0);
}

TEST_F(ClockTest, ClockSeconds) {
  machine().SetTime({1995, 12, 21, 13, 45, 7, 999999});
  EXPECT_EQ(ClockSeconds(), 13 * 3600 + 45 * 60 + 7);
  machine().SetTime({1995, 12, 22, 0, 0, 0, 0});
  EXPECT_EQ(ClockSeconds(), 0);
}

TEST_F(ClockTest, DelaySecondsSleepsEighteenTicksASecond) {
  const struct {
    int n;
    // A pause is counted in timer ticks of 1/18.2065 second, 18 to the second, so five seconds
    // last 90 / 18.2065 = 4.943.
    double seconds;
  } cases[] = {{0, 0}, {-1, 0}, {1, 18 / 18.2065}, {5, 90 / 18.2065}};
  for (const auto& k : cases) {
    machine().totalSlept = 0;
    machine().AddKey('k');  // a key does not end it
    DelaySeconds(k.n);
    EXPECT_NEAR(machine().totalSlept, k.seconds, 0.001) << k.n;
  }
}

TEST_F(ClockTest, DelaySecondsOrKeyEndsAtAKeyAndLeavesIt) {
  double start = machine().Clock();
  DelaySecondsOrKey(2);
  EXPECT_NEAR(machine().Clock() - start, 36 / 18.2065, 0.002);

  start = machine().Clock();
  machine().AddKey('k', start + 0.5);
  DelaySecondsOrKey(4);
  EXPECT_NEAR(machine().Clock() - start, 0.5, 0.001);
  EXPECT_EQ(machine().KeysLeft(), 1);
}

TEST_F(ClockTest, TimeRefreshKeepsTheMinuteAccounts) {
  struct Case {
    int doorStart, callStart, hour, minute, deducted;
    int clock, inDoor, online, leftNow;
  };
  // The fixture's minutesLeft of 60 holds throughout. At 0:10 after a start at 1430 the clock
  // reads 1440 + 10 = 1450: 20 minutes in the door, 1450 - 1420 = 30 online, 60 - 20 - 0 = 40
  // left.
  const Case cases[] = {
      {600, 590, 10, 30, 5, 630, 30, 40, 25},   {600, 590, 10, 0, -10, 600, 0, 10, 70},
      {1430, 1420, 0, 10, 0, 1450, 20, 30, 40},  // past midnight
      {5, 1430, 0, 10, 0, 10, 5, 20, 55},        // logged on before midnight
      {600, 590, 10, 59, 0, 659, 59, 69, 1},    {600, 590, 11, 0, 0, 660, 60, 70, 0},
      {600, 590, 10, 30, 100, 630, 30, 40, 0},  // never below 0
  };
  for (const Case& c : cases) {
    CallerRecord& r = Caller();
    r.doorStartMinute = static_cast<int16_t>(c.doorStart);
    r.callStartMinute = static_cast<int16_t>(c.callStart);
    r.minutesDeducted = static_cast<int16_t>(c.deducted);
    SetClock(c.hour, c.minute, 30);
    TimeRefresh();
    EXPECT_EQ(r.clockMinute, c.clock) << c.hour << ":" << c.minute;
    EXPECT_EQ(r.minutesInDoor, c.inDoor) << c.hour << ":" << c.minute;
    EXPECT_EQ(r.minutesOnline, c.online) << c.hour << ":" << c.minute;
    EXPECT_EQ(r.minutesLeftNow, c.leftNow) << c.hour << ":" << c.minute;
  }
}

}  // namespace
