// The fake machine's clock, scripted keys and wakes, as the door's tests rely on them.

#include "tests/doubles/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

LocalTime At(int year, int month, int day, int hour, int minute, int second) {
  LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

void ExpectTime(const LocalTime& t, const LocalTime& want) {
  EXPECT_EQ(t.year, want.year);
  EXPECT_EQ(t.month, want.month);
  EXPECT_EQ(t.day, want.day);
  EXPECT_EQ(t.hour, want.hour);
  EXPECT_EQ(t.minute, want.minute);
  EXPECT_EQ(t.second, want.second);
}

TEST(FakeMachine, StartsOnItsFixedMorning) {
  FakeMachine machine;
  ExpectTime(machine.Now(), At(1995, 12, 21, 10, 0, 0));
  EXPECT_EQ(machine.Now().microsecond, 0);
  EXPECT_EQ(machine.Clock(), 0);
}

TEST(FakeMachine, ClockRollsOverIntoTheNextDaysMonthsAndYears) {
  FakeMachine machine;
  machine.Advance(14 * 3600 + 0.25);  // midnight and a quarter second
  ExpectTime(machine.Now(), At(1995, 12, 22, 0, 0, 0));
  EXPECT_EQ(machine.Now().microsecond, 250000);
  machine.Advance(11 * 86400 - 1);
  ExpectTime(machine.Now(), At(1996, 1, 1, 23, 59, 59));
  machine.SetTime(At(1996, 2, 28, 23, 59, 30));
  machine.Advance(45);
  ExpectTime(machine.Now(), At(1996, 2, 29, 0, 0, 15));  // a leap year
}

TEST(FakeMachine, SetTimeKeepsTheClockSoScriptedEventsStayPut) {
  FakeMachine machine;
  machine.Advance(5);
  machine.AddKey('k', 10);
  machine.SetTime(At(2001, 3, 4, 23, 59, 58));
  EXPECT_EQ(machine.Clock(), 5);
  machine.WaitForInput(60000, -1);
  EXPECT_EQ(machine.Clock(), 10);
  ExpectTime(machine.Now(), At(2001, 3, 5, 0, 0, 3));
  EXPECT_EQ(SecondsOfDay(machine.Now()), 3);
}

TEST(FakeMachine, WaitJumpsToTheNextScriptedKey) {
  FakeMachine machine;
  machine.AddKey('a', 300.5);
  machine.WaitForInput(1000, -1);
  EXPECT_EQ(machine.Clock(), 1);  // a whole second passes when nothing comes sooner
  EXPECT_FALSE(machine.KeyWaiting());
  EXPECT_EQ(machine.ReadKey(), -1);
  machine.WaitForInput(1000000, -1);
  EXPECT_EQ(machine.Clock(), 300.5);
  ASSERT_TRUE(machine.KeyWaiting());
  EXPECT_EQ(machine.ReadKey(), 'a');
  EXPECT_EQ(machine.KeysLeft(), 0);
}

TEST(FakeMachine, WaitReturnsAtOnceWhenAKeyIsReadable) {
  FakeMachine machine;
  machine.AddKey(key::kF10);
  machine.WaitForInput(5000, -1);
  EXPECT_EQ(machine.Clock(), 0);
  EXPECT_EQ(machine.ReadKey(), key::kF10);
}

TEST(FakeMachine, WaitEndsAtAWakeAndNeverGoesBack) {
  FakeMachine machine;
  machine.Advance(10);
  machine.AddWake(12.5);
  machine.AddWake(3);  // already past: ends one wait at once
  machine.WaitForInput(1000, -1);
  EXPECT_EQ(machine.Clock(), 10);
  machine.WaitForInput(5000, -1);
  EXPECT_EQ(machine.Clock(), 12.5);
  machine.WaitForInput(1000, -1);
  EXPECT_EQ(machine.Clock(), 13.5);
}

// A wait for the caller alone runs past a key waiting and keys to come, to its wake or its end;
// the keys stay for the next wait for input.
TEST(FakeMachine, AWaitForTheCallerIgnoresTheConsole) {
  FakeMachine machine;
  machine.AddKey('k');
  machine.AddKey('l', 0.5);
  machine.AddWake(2);
  machine.WaitForCaller(5000, -1);
  EXPECT_EQ(machine.Clock(), 2);
  machine.WaitForCaller(1000, -1);
  EXPECT_EQ(machine.Clock(), 3);
  EXPECT_EQ(machine.KeysLeft(), 2);
  machine.WaitForInput(1000, -1);
  EXPECT_EQ(machine.Clock(), 3);
  EXPECT_EQ(machine.ReadKey(), 'k');
}

TEST(FakeMachine, KeysComeOutInTimeOrder) {
  FakeMachine machine;
  machine.AddKeys("late", 20);
  machine.AddKeys("ab", 5);
  machine.AddKey('c', 5);
  std::string read;
  while (machine.KeysLeft() > 0) {
    machine.WaitForInput(100000, -1);
    while (machine.KeyWaiting()) read += static_cast<char>(machine.ReadKey());
  }
  EXPECT_EQ(read, "abclate");
  EXPECT_EQ(machine.Clock(), 20);
}

TEST(FakeMachine, SleepAdvancesAndCountsButIgnoresKeys) {
  FakeMachine machine;
  machine.AddKey('x', 0.1);
  machine.Sleep(2000);
  machine.Sleep(500);
  EXPECT_EQ(machine.Clock(), 2.5);
  EXPECT_EQ(machine.totalSlept, 2.5);
  EXPECT_TRUE(machine.KeyWaiting());
}

TEST(FakeMachine, EnvironmentShellAndVersion) {
  FakeMachine machine;
  EXPECT_EQ(machine.Environment("PCBDIR"), "");
  machine.SetEnvironment("PCBDIR", "/bbs/pcb");
  EXPECT_EQ(machine.Environment("PCBDIR"), "/bbs/pcb");
  int seen = 0;
  machine.onShell = [&] { seen = machine.shellRuns; };
  machine.RunShell();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(machine.DosMajorVersion(), 7);
  machine.SetDosMajorVersion(2);
  EXPECT_EQ(machine.DosMajorVersion(), 2);
}

// A link that holds nothing back, for the tests of the machine's word on the caller.
struct NothingHeld final : HeldOutput {
  bool SendHeld() override { return true; }
};

// However the caller goes, the wait it happens in ends there, and every later wait at once (a
// millisecond of the fake clock for a wait for input, so a loop that kept waiting would still
// run into a time-out).
TEST(FakeMachine, ACallerWhoGoesEndsEveryWaitThere) {
  struct Wait {
    const char* name;
    void (*wait)(FakeMachine&);
    double later;  // what a wait costs once the caller is gone
  };
  const Wait waits[] = {
      {"a wait for input", [](FakeMachine& m) { m.WaitForInput(30000, -1); }, 0.001},
      {"a wait for the caller", [](FakeMachine& m) { m.WaitForCaller(30000, -1); }, 0.001},
      {"a sleep", [](FakeMachine& m) { m.Sleep(30000); }, 0},
      {"a wait for room", [](FakeMachine& m) { EXPECT_FALSE(m.WaitForRoom(-1, 30000)); }, 0},
  };
  for (const bool signal : {true, false}) {
    for (const Wait& w : waits) {
      SCOPED_TRACE(std::string(w.name) + (signal ? ", a hang-up signal" : ", the link hung up"));
      FakeMachine machine;
      NothingHeld held;
      machine.AttachLink(&held, -1, -1);
      if (signal) {
        machine.SignalHangup(1.5);
      } else {
        machine.HangUpLink(1.5);
      }
      EXPECT_FALSE(machine.CallerGone());
      w.wait(machine);
      EXPECT_DOUBLE_EQ(machine.Clock(), 1.5);
      EXPECT_TRUE(machine.CallerGone());
      EXPECT_EQ(machine.HangupSignalled(), signal);
      w.wait(machine);
      EXPECT_NEAR(machine.Clock(), 1.5 + w.later, 1e-9);
    }
  }
}

// What the link held back and the console's bytes leave before each wait, link first, one write
// each; a send that finds the caller gone is a lost link, which a new link forgets, a signal not.
TEST(FakeMachine, HeldOutputLeavesBeforeEveryWait) {
  struct Held final : HeldOutput {
    std::vector<std::string>* order = nullptr;
    bool delivers = true;
    bool SendHeld() override {
      order->push_back("link");
      return delivers;
    }
  };
  const std::pair<const char*, void (*)(Machine&)> waits[] = {
      {"WaitForInput", [](Machine& m) { m.WaitForInput(10, -1); }},
      {"WaitForCaller", [](Machine& m) { m.WaitForCaller(10, -1); }},
      {"Sleep", [](Machine& m) { m.Sleep(10); }},
      {"RunShell", [](Machine& m) { m.RunShell(); }},
      {"SendHeldOutput", [](Machine& m) { m.SendHeldOutput(); }},
  };
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    FakeMachine machine;
    std::vector<std::string> order;
    Held held;
    held.order = &order;
    machine.AttachLink(&held, -1, -1);
    machine.Console().Write("a");
    machine.Console().Write("b");
    EXPECT_TRUE(machine.Console().writes.empty());
    wait(machine);
    EXPECT_EQ(order, std::vector<std::string>{"link"});
    EXPECT_EQ(machine.Console().writes, std::vector<std::string>{"ab"});
    EXPECT_FALSE(machine.CallerGone());
    held.delivers = false;
    wait(machine);
    EXPECT_TRUE(machine.CallerGone());
    machine.DetachLink(false);
    EXPECT_TRUE(machine.CallerGone());
    machine.AttachLink(&held, -1, -1);
    EXPECT_FALSE(machine.CallerGone());
    machine.SignalHangup();
    machine.AttachLink(&held, -1, -1);
    EXPECT_TRUE(machine.CallerGone());
  }
}

// The link's hang-up is seen only while there is a link to watch: not while the port is closed,
// but again by the first wait once it is open.
TEST(FakeMachine, ALinkHangupIsSeenWhileALinkIsWatched) {
  FakeMachine machine;
  NothingHeld held;
  machine.HangUpLink(1);
  machine.Sleep(2000);
  EXPECT_EQ(machine.Clock(), 2);
  EXPECT_FALSE(machine.CallerGone());
  machine.AttachLink(&held, -1, -1);
  EXPECT_FALSE(machine.CallerGone());
  machine.Sleep(2000);
  EXPECT_EQ(machine.Clock(), 2);
  EXPECT_TRUE(machine.CallerGone());
}

TEST(ScopedFakeMachine, IsTheMachineWhileItLives) {
  ScopedFakeMachine fake;
  EXPECT_EQ(&TheMachine(), &fake.machine);
}

TEST(TheMachineDeathTest, WithoutOneInstalledTheProgramStopsLoudly) {
  EXPECT_DEATH(TheMachine(), "no machine installed");
}

}  // namespace
