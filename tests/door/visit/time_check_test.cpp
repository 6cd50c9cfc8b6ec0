// The time check on the fake clock: limits, midnight, the port refresh and the lost carrier.

#include "door/visit/time_check.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "door/keys/input.h"
#include "door/screen/output.h"
#include "platform/errors.h"
#include "sysop_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class TimeCheckTest : public SysopFixture {
 protected:
  // Runs one time check as if the last key came `idle` seconds ago.
  void CheckAfterIdle(int32_t idle) {
    int32_t lastKey = ClockSeconds() - idle;
    TimeCheck(lastKey);
  }
  void SetClock(int hour, int minute, int second = 0) {
    LocalTime t;
    t.year = 1995;
    t.month = 12;
    t.day = 21;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    machine().SetTime(t);
  }
  const std::string& Sent() const { return link.state->sent; }
  // The caller again on a fresh link, after an ending closed the last one.
  void Reconnect() {
    link.state->sent.clear();
    int irq = 0;
    SerialOpen(1, irq, 0, 0, 0, 3, 0);
  }
};

TEST_F(TimeCheckTest, SecondsSinceAddsADayAcrossMidnight) {
  EXPECT_EQ(SecondsSince(100, 160), 60);
  EXPECT_EQ(SecondsSince(86399, 0), 1);
  EXPECT_EQ(SecondsSince(86340, 250), 310);
  EXPECT_EQ(SecondsSince(500, 500), 0);
}

TEST_F(TimeCheckTest, InactivityLimitAndItsMessage) {
  struct Case {
    int limit;
    int32_t keepsAt;
    int32_t endsAt;
    const char* message;
  };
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
    EXPECT_EQ(Sent().find("timeout"), std::string::npos);
    EXPECT_THROW(CheckAfterIdle(c.endsAt), ProgramEnd) << c.limit;
    // Light red, centred, with the bell; then the goodbye.
    const int column = (80 - static_cast<int>(std::string(c.message).size())) / 2;
    EXPECT_THAT(Sent(), HasSubstr(";" + std::to_string(column) + "f\x1b[1;31;40m" + c.message +
                                  "\x1b[0m\a"));
    EXPECT_THAT(Sent(), HasSubstr("Thank you for using"));
  }
}

TEST_F(TimeCheckTest, AnIdleCallerAtThePromptIsKeptForThreeHundredSecondsNotMore) {
  link.Type("x", machine().Clock() + 300);
  DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0);
  EXPECT_EQ(Caller().inputText, "x");

  const double start = machine().Clock();
  EXPECT_THROW(DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0), ProgramEnd);
  EXPECT_GE(machine().Clock() - start, 301);
  EXPECT_THAT(Sent(), HasSubstr("Keyboard timeout after 5.0 minutes . . ."));
}

// The message of the time-out stays three seconds (54 ticks) before the door ends.
constexpr double kMessagePause = 54 / 18.2065;

// Waits of 270 seconds, as the menu and the hand ask them, one after the other until the door
// ends; the fake clock when the time-out struck.
double WaitUntilTheEnd(const FakeMachine& machine) {
  for (int wait = 0; wait < 10; ++wait) {
    try {
      DoorInput(1, 270, 0, 0, 1, "", 0, 0, 0, 0, 0);
    } catch (const ProgramEnd&) {
      return machine.Clock() - kMessagePause;
    }
  }
  return -1;
}

TEST_F(TimeCheckTest, TheInactivityClockRunsFromTheLastAcceptedKeyAcrossWaits) {
  struct Case {
    const char* name;
    std::string key;  // typed 200 seconds in
    double endsAt;    // seconds in
  };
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
    EXPECT_EQ(ClockSeconds() - Caller().lastKeyClock, wait * 31);
  }
  EXPECT_THROW(DoorInput(1, 30, 0, 0, 1, "", 0, 0, 0, 0, 0), ProgramEnd);
  EXPECT_NEAR(machine().Clock() - start - kMessagePause, 301, 1);
}

TEST_F(TimeCheckTest, IdleTimeKeepsCountingOverMidnight) {
  SetClock(23, 59, 0);
  int32_t lastKey = ClockSeconds();
  SetClock(0, 4, 0);
  EXPECT_NO_THROW(TimeCheck(lastKey));  // 300 seconds
  SetClock(0, 4, 1);
  EXPECT_THROW(TimeCheck(lastKey), ProgramEnd);
  EXPECT_THAT(Sent(), HasSubstr("Keyboard timeout after 5.0 minutes . . ."));
}

TEST_F(TimeCheckTest, ANeverSetKeyClockStartsFromNow) {
  int32_t lastKey = 0;
  EXPECT_NO_THROW(TimeCheck(lastKey));
  EXPECT_EQ(lastKey, ClockSeconds());
}

TEST_F(TimeCheckTest, TimeLimit) {
  for (const int left : {5, 2}) {
    Caller().minutesLeftNow = static_cast<int16_t>(left);
    EXPECT_NO_THROW(CheckAfterIdle(0)) << left;
  }
  EXPECT_EQ(Sent().find("expired"), std::string::npos);
  for (const int left : {1, 0}) {
    Reconnect();
    Caller().minutesLeftNow = static_cast<int16_t>(left);
    EXPECT_THROW(CheckAfterIdle(0), ProgramEnd) << left;
    EXPECT_THAT(Sent(), HasSubstr("\x1b[1;31;40mSorry, but your time has expired!\x1b[0m\a"));
    EXPECT_THAT(Sent(), HasSubstr("Thank you for using"));
  }
}

TEST_F(TimeCheckTest, TheCallersTimeRunsOutAtAPrompt) {
  Caller().minutesLeft = 3;
  TimeRefresh();
  EXPECT_THROW(DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0), ProgramEnd);
  EXPECT_THAT(Sent(), HasSubstr("Sorry, but your time has expired!"));
  EXPECT_EQ(Caller().minutesLeftNow, 1);
}

TEST_F(TimeCheckTest, TimeRefreshKeepsTheMinuteAccounts) {
  struct Case {
    int doorStart, callStart, hour, minute, deducted;
    int clock, inDoor, online, leftNow;
  };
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

TEST_F(TimeCheckTest, PortRefreshInTheTwoIdleWindows) {
  struct Case {
    int32_t idle;
    bool refreshes;
  };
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

TEST_F(TimeCheckTest, AfterARefreshTheCarrierEventIsArmedAgain) {
  CheckAfterIdle(50);
  ASSERT_EQ(link.state->opens, 2);
  link.state->carrier = false;
  EXPECT_THROW(SerialWriteString("x"), ProgramEnd);
  EXPECT_EQ(LocalScreen().Text(10, 20, 16), "Carrier lost ...");
}

TEST_F(TimeCheckTest, ACarrierGoneAtTheRefreshEndsTheCall) {
  link.state->carrier = false;
  EXPECT_THROW(CheckAfterIdle(112), ProgramEnd);
  EXPECT_EQ(link.state->opens, 2);
  EXPECT_EQ(LocalScreen().Text(10, 20, 40), "Carrier lost ... Loading The Card Table ");
  EXPECT_THAT(Sent(), Not(HasSubstr("Thank you")));
}

TEST_F(TimeCheckTest, ALocalCallNeverRefreshesThePort) {
  Caller().connectSpeed = "LOCAL";
  Caller().localMode = 1;
  for (const int32_t idle : {50, 55, 110, 115}) CheckAfterIdle(idle);
  EXPECT_EQ(link.state->opens, 1);
  EXPECT_EQ(link.state->closes, 0);
}

TEST_F(TimeCheckTest, ALinkHandedOverByTheBoardIsRefreshedThoughTheDropFileSaysLocal) {
  Caller().connectSpeed = "LOCAL";
  Caller().localMode = 0;
  CheckAfterIdle(50);
  EXPECT_EQ(link.state->opens, 2);
}

TEST_F(TimeCheckTest, AFossilThatDoesNotAnswerAtTheRefreshEndsWithTheNotice) {
  SerialCarrierEvent(false);
  SerialClose();
  Caller().useFossil = 1;
  int answer = 0;
  SerialOpen(1, answer, 0, 0, 0, 3, 1);
  ASSERT_EQ(answer, kFossilSignature);
  link.state->refuseOpen = true;
  EXPECT_THROW(CheckAfterIdle(50), ProgramEnd);
  EXPECT_NE(Caller().fossilStatus, kFossilSignature);
  EXPECT_EQ(LocalScreen().Text(10, 25, 30), "Fossil driver not initialized!");
  EXPECT_EQ(LocalScreen().At(10, 25).attr, 0x80 | 12);
}

TEST_F(TimeCheckTest, CarrierLostShowsTheNoticeLocallyAndEndsWithoutGoodbye) {
  link.state->sent.clear();
  EXPECT_THROW(CarrierLost(), ProgramEnd);
  EXPECT_EQ(LocalScreen().Text(10, 20, 40), "Carrier lost ... Loading The Card Table ");
  EXPECT_EQ(LocalScreen().At(10, 20).attr, 12);
  EXPECT_EQ(LocalScreen().At(10, 37).attr, 11);
  EXPECT_THAT(Sent(), Not(HasSubstr("Carrier")));
  EXPECT_THAT(Sent(), Not(HasSubstr("Thank you")));
  EXPECT_EQ(link.state->closes, 1);
}

TEST_F(TimeCheckTest, CarrierLostWithTheLocalDisplayOffShowsNothing) {
  Caller().localDisplay = 0;
  EXPECT_THROW(CarrierLost(), ProgramEnd);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(LocalScreen().RowText(row), std::string(80, ' '));
}

TEST_F(TimeCheckTest, TheCarrierEventEndsTheCallOnceThoughTheNoticeWritesToTheDeadLink) {
  int raised = 0;
  SerialSetCarrierHandler([&] {
    ++raised;
    CarrierLost();
  });
  link.state->carrier = false;
  EXPECT_THROW(DoorPrint("hello", 15, 0), ProgramEnd);
  EXPECT_EQ(raised, 1);
}

// However the door is waiting when the board's hang-up signal comes, the visit ends through the
// lost carrier at that moment, and nothing more reaches the caller.
TEST_F(TimeCheckTest, AHangupSignalIsALostCarrierWhereverTheDoorWaits) {
  struct Case {
    const char* name;
    bool local;
    std::function<void()> wait;
  };
  const Case cases[] = {
      {"a key at a prompt", false, [] { DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0); }},
      {"a key in a local visit", true, [] { DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 0); }},
      {"a timed prompt", false, [] { DoorInput(1, 200, 15, 0, 1, "", 0, 0, 0, 0, 0); }},
      {"a delay, then output", false,
       [] {
         DelaySeconds(30);
         DoorPrint("after the delay", 15, 0);
       }},
      {"a pause a key may end, then output", false,
       [] {
         DelaySecondsOrKey(30);
         DoorPrint("after the pause", 15, 0);
       }},
  };
  constexpr double kSignalAfter = 1.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reconnect();
    Caller().localMode = c.local ? 1 : 0;
    Caller().connectSpeed = c.local ? "LOCAL" : "28800";
    LocalConsole& console = machine().Console();
    console.GotoXY(1, 1);
    console.Write("\x1b[2J");
    const double start = machine().Clock();
    machine().SignalHangup(start + kSignalAfter);
    EXPECT_THROW(c.wait(), ProgramEnd);
    EXPECT_NEAR(machine().Clock() - start, kSignalAfter, 0.01);
    EXPECT_EQ(LocalScreen().Text(10, 20, 16), "Carrier lost ...");
    EXPECT_THAT(Sent(), Not(HasSubstr("after the")));
    EXPECT_THAT(Sent(), Not(HasSubstr("\x1b[2J")));
    SerialCarrierEvent(true);
    machine().SignalHangup(1e9);  // none for the next case
  }
}

}  // namespace
