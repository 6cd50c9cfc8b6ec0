// The time check on the fake clock: the limits, midnight, and the idle windows of the port
// refresh.

#include "door/visit/time_check.h"

#include <gmock/gmock.h>

#include <string>

#include "door/keys/input.h"
#include "door/screen/output.h"
#include "sysop_fixture.h"
#include "trap.h"

namespace {

using ::testing::HasSubstr;

// Runs the idle and call-time limits without real waiting. A test sets the clock or the caller's
// record, lets a check or a DoorInput prompt run, and reads the outcome from the bytes sent, the
// record and the counters of the link. CheckAfterIdle covers one check at a chosen idle span; the
// DoorInput tests let the fake clock run on, so that a key typed for a later moment arrives during
// the wait. An end of the door is caught by EndCode. Loops that end it repeatedly call Reconnect
// before each case.
class TimeCheckTest : public SysopFixture {};

TEST_F(TimeCheckTest, InactivityLimitAndItsMessage) {
  struct Case {
    int limit;
    int32_t keepsAt;
    int32_t endsAt;
    const char* message;
  };
  // The limit itself is still allowed and one second more ends the door. Limits below 60 are
  // replaced by 300, so 59 behaves as 300 while 60 stands.
  const Case cases[] = {
      {300, 300, 301, "Keyboard timeout after 5.0 minutes . . ."},
      {90, 90, 91, "Keyboard timeout after 1.50 minutes . . ."},
      {60, 60, 61, "Keyboard timeout after 1.0 minutes . . ."},
      {59, 300, 301, "Keyboard timeout after 5.0 minutes . . ."},
      {0, 300, 301, "Keyboard timeout after 5.0 minutes . . ."},
      {125, 125, 126, "Keyboard timeout after 2.8 minutes . . ."},
  };
  for (const Case& c : cases) {
    Reconnect();
    Caller().keyTimeoutSeconds = static_cast<int16_t>(c.limit);
    EXPECT_NO_THROW(CheckAfterIdle(c.keepsAt)) << c.limit;
    EXPECT_EQ(Caller().keyTimeoutSeconds, c.limit < 60 ? 300 : c.limit);
    // This relies on Reconnect giving empty output; otherwise the message of the previous case
    // would be found.
    EXPECT_EQ(Sent().find("timeout"), std::string::npos);
    EXPECT_EQ(EndCode([&] { CheckAfterIdle(c.endsAt); }), 0) << c.limit;
    // Light red, centred, with the bell; then the goodbye.
    const int column = (80 - static_cast<int>(std::string(c.message).size())) / 2;
    // The match starts at the semicolon, so the column is checked but not the row. The 5.0 message
    // has 40 characters, which gives (80 - 40) / 2 = 20 and thus ";20f".
    EXPECT_THAT(Sent(), HasSubstr(";" + std::to_string(column) + "f\x1b[1;31;40m" + c.message +
                                  "\x1b[0m\a"));
    EXPECT_THAT(Sent(), HasSubstr("Thank you for using"));
  }
}

TEST_F(TimeCheckTest, AnIdleCallerAtThePromptIsKeptForThreeHundredSecondsNotMore) {
  // The key arrives in the last second that still counts as in time.
  link.Type("x", machine().Clock() + 300);
  DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0);
  EXPECT_EQ(Caller().inputText, "x");

  const double start = machine().Clock();
  // No key is waiting now, so this prompt runs into the limit, counted from the "x" accepted just
  // before.
  EXPECT_EQ(EndCode([] { DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0); }), 0);
  EXPECT_GE(machine().Clock() - start, 301);
  EXPECT_THAT(Sent(), HasSubstr("Keyboard timeout after 5.0 minutes . . ."));
}

// The message of the time-out stays three seconds (54 ticks) before the door ends.
constexpr double kMessagePause = 54 / 18.2065;

// Waits of 270 seconds, as the menu and the hand ask them, one after the other until the door
// ends; the fake clock when the time-out struck.
double WaitUntilTheEnd(const FakeMachine& machine) {
  // Ten waits cover 2700 seconds, far beyond the latest expected end at 501.
  for (int wait = 0; wait < 10; ++wait) {
    // An end with code 0 must count as true here, so the result tells whether the door ended, not
    // just its code.
    if (EndCode([] { DoorInput(1, 270, 0, 0, 1, "", 0, 0, 0, 0, 0); })) {
      return machine.Clock() - kMessagePause;
    }
  }
  // Less the start, this falls below every endsAt, so a door that never ends fails the caller's
  // lower bound.
  return -1;
}

// Each wait is shorter than the 300-second limit. If a new wait restarted the inactivity clock,
// the door would never end; with one running clock the end falls inside a later wait.
TEST_F(TimeCheckTest, TheInactivityClockRunsFromTheLastAcceptedKeyAcrossWaits) {
  struct Case {
    const char* name;
    std::string key;  // typed 200 seconds in
    double endsAt;    // seconds in
  };
  // An accepted key at 200 seconds moves the end to 200 + 301 = 501. A code that is not taken
  // leaves it at 301.
  const Case cases[] = {
      {"no key", "", 301},
      {"a letter", "x", 501},
      {"Enter", "\r", 501},
      {"Backspace", "\b", 501},
      {"a code the door does not take", "\x9a", 301},
      {"a control the door does not take", "\x01", 301},
  };
  for (const Case& k : cases) {
    Reconnect();
    SetClock(10, 0, 0);
    Caller().lastKeyClock = ClockSeconds();
    const double start = machine().Clock();
    if (!k.key.empty()) link.Type(k.key, start + 200);
    const double end = WaitUntilTheEnd(machine()) - start;
    EXPECT_GE(end, k.endsAt) << k.name;
    EXPECT_LT(end, k.endsAt + 1) << k.name;
    EXPECT_THAT(Sent(), HasSubstr("Keyboard timeout after 5.0 minutes . . .")) << k.name;
    EXPECT_THAT(Sent(), HasSubstr("Thank you for using")) << k.name;
  }
}

TEST_F(TimeCheckTest, AShorterWaitStillEndsByItsOwnTimeOut) {
  SetClock(10, 0, 0);
  Caller().lastKeyClock = ClockSeconds();
  const double start = machine().Clock();
  for (int wait = 1; wait <= 9; ++wait) {
    DoorInput(1, 30, 0, 0, 1, "", 0, 0, 0, 0, 0);
    EXPECT_EQ(Caller().inputText, "-1");
    // A wait of 30 seconds gives up after 31 and leaves lastKeyClock alone, so the idle time adds
    // up: nine waits make 279 seconds.
    EXPECT_EQ(ClockSeconds() - Caller().lastKeyClock, wait * 31);
  }
  // The tenth wait would reach 310 seconds, so the inactivity limit strikes first, 22 seconds into
  // it.
  EXPECT_EQ(EndCode([] { DoorInput(1, 30, 0, 0, 1, "", 0, 0, 0, 0, 0); }), 0);
  EXPECT_NEAR(machine().Clock() - start - kMessagePause, 301, 1);
}

TEST_F(TimeCheckTest, IdleTimeKeepsCountingOverMidnight) {
  SetClock(23, 59, 0);
  int32_t lastKey = ClockSeconds();
  // As seconds of the day the clock goes from 86340 to 240. The difference of -86100 needs a day
  // of 86400 added to give the true 300.
  SetClock(0, 4, 0);
  EXPECT_NO_THROW(TimeCheck(lastKey));  // 300 seconds
  SetClock(0, 4, 1);
  EXPECT_EQ(EndCode([&] { TimeCheck(lastKey); }), 0);
  EXPECT_THAT(Sent(), HasSubstr("Keyboard timeout after 5.0 minutes . . ."));
}

TEST_F(TimeCheckTest, ANeverSetKeyClockStartsFromNow) {
  // Zero stands for "not set": TimeCheck writes the present time into the variable it is given
  // instead of measuring from midnight.
  int32_t lastKey = 0;
  EXPECT_NO_THROW(TimeCheck(lastKey));
  EXPECT_EQ(lastKey, ClockSeconds());
}

TEST_F(TimeCheckTest, TimeLimit) {
  // Two minutes left still keep the caller; one already ends the call. An idle time of 0 rules out
  // the inactivity limit as the cause.
  for (const int left : {5, 2}) {
    Caller().minutesLeftNow = static_cast<int16_t>(left);
    EXPECT_NO_THROW(CheckAfterIdle(0)) << left;
  }
  EXPECT_EQ(Sent().find("expired"), std::string::npos);
  for (const int left : {1, 0}) {
    Reconnect();
    Caller().minutesLeftNow = static_cast<int16_t>(left);
    EXPECT_EQ(EndCode([&] { CheckAfterIdle(0); }), 0) << left;
    EXPECT_THAT(Sent(), HasSubstr("\x1b[1;31;40mSorry, but your time has expired!\x1b[0m\a"));
    EXPECT_THAT(Sent(), HasSubstr("Thank you for using"));
  }
}

TEST_F(TimeCheckTest, TheCallersTimeRunsOutAtAPrompt) {
  Caller().minutesLeft = 3;
  TimeRefresh();
  EXPECT_EQ(EndCode([] { DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0); }), 0);
  EXPECT_THAT(Sent(), HasSubstr("Sorry, but your time has expired!"));
  // The prompt ends with one minute left, the same threshold as in TimeLimit, and before 300 idle
  // seconds could end it.
  EXPECT_EQ(Caller().minutesLeftNow, 1);
}

TEST_F(TimeCheckTest, PortRefreshInTheTwoIdleWindows) {
  struct Case {
    int32_t idle;
    bool refreshes;
  };
  // The windows run from 50 to 55 and from 110 to 115 seconds, both ends included; the values just
  // outside them must leave the port alone.
  const Case cases[] = {{0, false},  {49, false},  {50, true},   {53, true},
                        {55, true},  {56, false},  {109, false}, {110, true},
                        {115, true}, {116, false}, {200, false}};
  for (const Case& c : cases) {
    const int opens = link.state->opens;
    const int closes = link.state->closes;
    Caller().localMode = 1;  // the refresh sets it back for a remote call
    const double before = machine().Clock();
    CheckAfterIdle(c.idle);
    EXPECT_EQ(link.state->closes - closes, c.refreshes ? 1 : 0) << "idle " << c.idle;
    EXPECT_EQ(link.state->opens - opens, c.refreshes ? 1 : 0) << "idle " << c.idle;
    EXPECT_EQ(Caller().localMode, c.refreshes ? 0 : 1) << "idle " << c.idle;
    if (c.refreshes) {
      EXPECT_GT(machine().Clock() - before, 1.9) << "idle " << c.idle;
    }
  }
}

TEST_F(TimeCheckTest, ALocalCallNeverRefreshesThePort) {
  Caller().connectSpeed = "LOCAL";
  Caller().localMode = 1;
  for (const int32_t idle : {50, 55, 110, 115}) CheckAfterIdle(idle);
  // The one open was there before the checks; a refresh would add both a close and an open.
  EXPECT_EQ(link.state->opens, 1);
  EXPECT_EQ(link.state->closes, 0);
}

TEST_F(TimeCheckTest, ALinkHandedOverByTheBoardIsRefreshedThoughTheDropFileSaysLocal) {
  Caller().connectSpeed = "LOCAL";
  // Only the speed says local here. A refresh is left out when localMode is set as well, as in the
  // test above.
  Caller().localMode = 0;
  CheckAfterIdle(50);
  EXPECT_EQ(link.state->opens, 2);
}

}  // namespace
