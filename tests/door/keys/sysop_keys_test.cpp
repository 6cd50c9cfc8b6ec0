// The sysop's keys, the chat and the shell, and what the caller sees of them.

#include "door/keys/sysop_keys.h"

#include <gmock/gmock.h>

#include <string>

#include "door/keys/chat.h"
#include "door/keys/input.h"
#include "door/screen/output.h"
#include "door/screen/status_line.h"
#include "sysop_fixture.h"
#include "trap.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each test hands SysopKey a key directly, or queues sysop keys and caller bytes at times on the
// fake clock and then blocks in DoorInput, which acts on them as their moment comes. What the
// caller saw is read from the link's bytes and the caller's screen, what the sysop saw from the
// local screen. Queuing must come before the blocking call, since nothing else can run while it
// waits.
class SysopKeysTest : public SysopFixture {
 protected:
  // The status line and the help line share this row. The string counts from 0, so index 14 is
  // column 15.
  std::string Row25() { return LocalScreen().RowText(25); }

  // A game screen in several colours, with the caller's cursor after a prompt on row 22.
  void DrawGameScreen() {
    DoorCls(0);
    DoorPrint("Tandral", 14, 0, 0, 0, 1, 37);
    DoorPrint("\x03 10", 12, 7, 0, 0, 8, 10);
    DoorPrint("\x06 K", 0, 7, 0, 0, 8, 20);
    DoorPrint("Hand 2 of 3", 11, 1, 1, 0, 12, 60);
    DoorPrint(std::string(80, '\xc4'), 9, 0, 0, 0, 23, 1);
    // The prompt is 11 characters from column 1, so the cursor rests at column 12, where the
    // answer's echo lands. It is printed last because the chat and the shell must bring back that
    // cursor too.
    DoorPrint("Your move: ", 10, 0, 0, 0, 22, 1);
  }
  // The caller answers the prompt with one key, echoed where the prompt left the cursor.
  void AwaitMove() { DoorInput(1, 0, 15, 0, 1, "", 0, 0, 0, 0, 1); }

  // Every cell of rows 1-23 of the caller's screen as it was, but for the answer's echo.
  void ExpectRepainted(const ScreenCopy& before) {
    const ScreenCopy after = CallerScreen();
    for (int row = 1; row <= 23; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // Row 22, column 12 was blank in the earlier copy and now holds the echoed answer.
        if (row == 22 && column == 12) continue;
        EXPECT_EQ(after.At(row, column), before.At(row, column))
            << "row " << row << " column " << column;
      }
    }
    // The echo stands right after the prompt only if the repaint also put the cursor back.
    EXPECT_EQ(after.At(22, 12).ch, 'P');
    EXPECT_EQ(after.Text(22, 1, 12), "Your move: P");
  }
};

TEST_F(SysopKeysTest, TimeAndLevelKeys) {
  struct Case {
    int key;
    int deducted;
    int level;
    const char* shown;  // row 25 from column 15, and the minutes left at 71
  };
  // The cases run on from one another: starting at 60 minutes, Up twice makes the deduction -5 and
  // then -10, so 65 and 70 are left, and Down takes it back to -5. A new case must carry on from
  // the state the one before it leaves.
  const Case cases[] = {
      {key::kUp, -5, 110, "Sec(0)=110 65"},   {key::kUp, -10, 110, "Sec(0)=110 70"},
      {key::kDown, -5, 110, "Sec(0)=110 65"}, {key::kRight, -5, 111, "Sec(0)=111 65"},
      {key::kLeft, -5, 110, "Sec(0)=110 65"}, {key::kLeft, -5, 109, "Sec(0)=109 65"},
  };
  for (const Case& c : cases) {
    SysopKey(c.key);
    EXPECT_EQ(Caller().minutesDeducted, c.deducted);
    EXPECT_EQ(Caller().securityLevel, c.level);
    EXPECT_EQ(Row25().substr(14, 10) + Row25().substr(70, 3), c.shown);
  }
  // These keys redraw only the sysop's row; not a byte goes to the caller.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SysopKeysTest, DownAlwaysLeavesAtLeastNothing) {
  // Twelve presses of 5 minutes use up the 60 that are left. The thirteenth still raises the
  // deduction to 65, but the time left stays at 0 instead of going to -5.
  for (int i = 0; i < 13; ++i) SysopKey(key::kDown);
  EXPECT_EQ(Caller().minutesDeducted, 65);
  EXPECT_EQ(Caller().minutesLeftNow, 0);
  EXPECT_EQ(Row25().substr(70, 3), "  0");
}

TEST_F(SysopKeysTest, HomeShowsTheHelpLineAndHomeAgainAFreshStatusLine) {
  StatusLine();
  SysopKey(key::kHome);
  EXPECT_EQ(Caller().helpLineShown, 1);
  EXPECT_THAT(Row25(), HasSubstr("F10=Chat"));
  // Two minutes pass under the help line, so 58 and 10:02 below prove that the status line is
  // worked out anew and not put back from a copy.
  machine().Advance(120);
  SysopKey(key::kHome);
  EXPECT_EQ(Caller().helpLineShown, 0);
  EXPECT_EQ(Row25().substr(59, 21), "HOME=Help   58 10:02 ");
}

TEST_F(SysopKeysTest, ToggleKeysShowTheirStateOnTheHelpLine) {
  struct Case {
    int key;
    int16_t CallerRecord::*flag;
    int column;
  };
  const Case cases[] = {{key::kF3, &CallerRecord::printerOn, 12},
                        {key::kF4, &CallerRecord::pageOn, 24},
                        {key::kF7, &CallerRecord::alarmOn, 47}};
  for (const Case& c : cases) {
    StatusLine();
    SysopKey(c.key);
    EXPECT_EQ(Caller().*c.flag, -1);
    EXPECT_EQ(Caller().helpLineShown, 1);
    EXPECT_EQ(LocalScreen().At(25, c.column).ch, 'Y');
    SysopKey(c.key);  // stays on the help line
    EXPECT_EQ(Caller().*c.flag, 0);
    EXPECT_EQ(Caller().helpLineShown, 1);
    EXPECT_EQ(LocalScreen().At(25, c.column).ch, 'N');
    // A bitwise NOT would pass the two presses above, turning 0 into -1 and back, but would turn 1
    // into -2.
    Caller().*c.flag = 1;  // anything but -1 toggles to -1
    SysopKey(c.key);
    EXPECT_EQ(Caller().*c.flag, -1);
  }
}

TEST_F(SysopKeysTest, AltXAndAltNOnlyForThePcboardFiles) {
  Program().boardTakesExitRequest = true;
  SysopKey(key::kAltX);
  EXPECT_EQ(Caller().exitRequest, "X");
  EXPECT_EQ(LocalScreen().At(24, 74).ch, 'X');
  // The same key again withdraws the request, leaving a space and not an empty string. The other
  // key replaces a pending request, as the last press shows with N becoming X.
  SysopKey(key::kAltX);
  EXPECT_EQ(Caller().exitRequest, " ");
  SysopKey(key::kAltN);
  EXPECT_EQ(Caller().exitRequest, "N");
  EXPECT_EQ(LocalScreen().At(24, 74).ch, 'N');
  SysopKey(key::kAltX);
  EXPECT_EQ(Caller().exitRequest, "X");

  Program().boardTakesExitRequest = false;
  // Cleared first, because the X left from above would hide whether the keys did anything.
  Caller().exitRequest = "";
  SysopKey(key::kAltX);
  SysopKey(key::kAltN);
  EXPECT_EQ(Caller().exitRequest, "");
}

TEST_F(SysopKeysTest, LocalDisplayToggle) {
  DrawGameScreen();
  SysopKey(key::kF9);
  EXPECT_EQ(Caller().localDisplay, 0);
  // The blanking takes in the status rows as well, so all 25 rows are checked.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(LocalScreen().RowText(row), std::string(80, ' '));
  DoorPrint("only the caller sees this", 15, 0, 0, 0, 5, 1);
  EXPECT_EQ(LocalScreen().RowText(5), std::string(80, ' '));
  EXPECT_EQ(CallerScreen().Text(5, 1, 25), "only the caller sees this");

  SysopKey(key::kF9);
  EXPECT_EQ(Caller().localDisplay, -1);
  EXPECT_THAT(Row25(), HasSubstr("HOME=Help"));
  EXPECT_EQ(LocalScreen().At(24, 80).attr, 0x70);
  // Scrolling must end at row 23, or game output would push rows 24 and 25 away.
  EXPECT_EQ(LocalScreen().ScrollBottom(), 23);
  DoorPrint("both again", 15, 0, 0, 0, 6, 1);
  EXPECT_EQ(LocalScreen().Text(6, 1, 10), "both again");
}

TEST_F(SysopKeysTest, DumpThrowsTheCallerOutWithTheGoodbye) {
  EXPECT_EQ(EndCode([] { SysopKey(key::kF8); }), 0);
  EXPECT_THAT(Sent(), HasSubstr("Thank you for using"));
}

TEST_F(SysopKeysTest, OtherKeysDoNothing) {
  // The list needs one element type, hence the int conversion of the character.
  for (const int code : {int{'a'}, 13, 27, key::kF1, 0x3C00, 0x4000, 0x1E00}) SysopKey(code);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Caller().minutesDeducted, 0);
  EXPECT_EQ(machine().shellRuns, 0);
}

TEST_F(SysopKeysTest, F10InsideAChatDoesNothing) {
  Caller().chatActive = 1;
  SysopKey(key::kF10);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Caller().chatActive, 1);
}

TEST_F(SysopKeysTest, AChatOfThreeMinutesGivesTheThreeMinutesBack) {
  DrawGameScreen();
  const ScreenCopy before = CallerScreen();
  // All later times count from here. The chat runs from t+1 to t+181, which is 10:00 to 10:03.
  const double t = machine().Clock();
  machine().AddKey(key::kF10, t + 1);
  link.Type("hello sysop\r", t + 10);
  machine().AddKeys("hi there\r", t + 20);
  machine().AddKey(key::kEsc, t + 181);
  link.Type("\r", t + 185);  // the caller's Enter at the press-Enter prompt
  link.Type("P", t + 190);
  AwaitMove();

  EXPECT_EQ(Caller().inputText, "P");
  // A negative deduction gives time back: the clock took 3 minutes, the chat returns 3, and 60 are
  // left again.
  EXPECT_EQ(Caller().minutesDeducted, -3);
  EXPECT_EQ(Caller().chatActive, 0);
  StatusLine();
  EXPECT_EQ(Caller().minutesLeftNow, 60);
  EXPECT_THAT(Sent(), HasSubstr("Sysop CHAT active at 10:00"));
  EXPECT_THAT(Sent(), HasSubstr("Sysop CHAT ended at 10:03"));
  EXPECT_THAT(Sent(), HasSubstr("\x1b[1;32;40mt\x1b[0m"));  // the sysop's typing, light green
  ExpectRepainted(before);
}

TEST_F(SysopKeysTest, AShellOfThreeMinutesCountsAgainstTheCaller) {
  DrawGameScreen();
  const ScreenCopy before = CallerScreen();
  const double t = machine().Clock();
  // The fake shell only moves the clock on, so F5 at t+1 returns at t+181, before the caller's
  // Enter at t+190.
  machine().onShell = [&] { machine().Advance(180); };
  machine().AddKey(key::kF5, t + 1);
  link.Type("\r", t + 190);
  link.Type("P", t + 195);
  AwaitMove();

  EXPECT_EQ(machine().shellRuns, 1);
  EXPECT_EQ(Caller().inputText, "P");
  // Nothing is given back here, unlike after a chat, so 60 minutes become 57.
  EXPECT_EQ(Caller().minutesDeducted, 0);
  StatusLine();
  EXPECT_EQ(Caller().minutesLeftNow, 57);
  EXPECT_THAT(Sent(), HasSubstr("\x1b[1;31;40mSysop has exited to DOS ...\x1b[0m"));
  EXPECT_THAT(Sent(), HasSubstr("I'm back. Thanks for waiting!"));
  ExpectRepainted(before);
}

TEST_F(SysopKeysTest, TheShellIsNotIdleTime) {
  const double t = machine().Clock();
  machine().onShell = [&] { machine().Advance(600); };
  machine().AddKey(key::kF5, t + 1);
  link.Type("\r", t + 620);
  link.Type("P", t + 630);
  // The shell fills t+1 to t+601. Were those ten minutes counted as the caller's silence, the wait
  // would end the visit by throwing instead of returning the P.
  EXPECT_NO_THROW(AwaitMove());
  EXPECT_EQ(Caller().inputText, "P");
}

// The shell is the sysop's: a caller who goes meanwhile (the board's hang-up signal, or the
// link's own word) leaves it running, and the visit ends as a lost carrier as soon as it ends.
TEST_F(SysopKeysTest, ACallerWhoGoesDuringTheShellEndsTheVisitWhenTheShellEnds) {
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "a hang-up signal" : "the link's carrier");
    Program().carrierIgnored = false;
    Reconnect();
    const double t = machine().Clock();
    machine().onShell = [&] {
      if (signal) machine().SignalHangup(machine().Clock() + 5);
      if (!signal) link.state->carrier = false;
      machine().Advance(60);
    };
    machine().AddKey(key::kF5, t + 1);
    link.Type("\r", t + 90);
    EXPECT_EQ(EndCode([this] { AwaitMove(); }), 0);
    // The counter runs on over both passes, hence 1 and then 2.
    EXPECT_EQ(machine().shellRuns, signal ? 1 : 2);
    // F5 at 1 s plus 60 s of shell: the visit ends there, without waiting for the Enter queued at
    // 90 s.
    EXPECT_NEAR(machine().Clock() - t, 61, 0.01);
    EXPECT_THAT(Sent(), HasSubstr("Sysop has exited to DOS ..."));
    EXPECT_THAT(Sent(), Not(HasSubstr("I'm back.")));
    EXPECT_THAT(machine().Console().emitted, Not(HasSubstr("I'm back.")));
    EXPECT_EQ(LocalScreen().Text(10, 20, 16), "Carrier lost ...");
    // Both ways of losing the caller are undone, the signal by moving it far into the future, so
    // the next pass starts connected.
    machine().SignalHangup(1e9);
    link.state->carrier = true;
  }
}

TEST_F(SysopKeysTest, AChatWithTheLocalDisplayOffIsShownLocallyAndClearedAfter) {
  DrawGameScreen();
  SysopKey(key::kF9);
  // The chat is wiped from the local screen when it ends, so only the emitted text can show that
  // it was there. Emptying it first leaves out the game screen's output.
  machine().Console().emitted.clear();
  const double t = machine().Clock();
  machine().AddKey(key::kEsc, t + 60);
  link.Type("\r", t + 65);
  SysopChat();
  EXPECT_THAT(machine().Console().emitted, HasSubstr("Sysop CHAT active at 10:00"));
  EXPECT_EQ(Caller().localDisplay, 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(LocalScreen().RowText(row), std::string(80, ' '));
  EXPECT_THAT(Sent(), HasSubstr("Sysop CHAT ended at 10:01"));
}

TEST_F(SysopKeysTest, WithTheLocalDisplayOffTheCallersScreenIsStillRepainted) {
  DrawGameScreen();
  const ScreenCopy before = CallerScreen();
  // F9 blanks the local screen, so the caller's repaint cannot depend on what that screen shows.
  SysopKey(key::kF9);
  const double t = machine().Clock();
  machine().AddKey(key::kF10, t + 1);
  machine().AddKey(key::kEsc, t + 30);
  link.Type("\r", t + 35);
  link.Type("P", t + 40);
  AwaitMove();
  EXPECT_EQ(Caller().localDisplay, 0);
  ExpectRepainted(before);
}

TEST_F(SysopKeysTest, AChatOverMidnightGivesBackOnlyItsOwnMinutes) {
  LocalTime late;
  late.year = 1995;
  late.month = 12;
  late.day = 21;
  late.hour = 23;
  late.minute = 58;
  late.second = 30;
  machine().SetTime(late);
  // Minutes of the day: the door began at 23:50 and the call at 23:40, both before midnight.
  Caller().doorStartMinute = 1430;
  Caller().callStartMinute = 1420;
  const double t = machine().Clock();
  machine().AddKey(key::kEsc, t + 180);
  link.Type("\r", t + 185);
  SysopChat();
  // The chat goes from 23:58:30 to 00:01:30, minute 1438 to minute 1. The plain difference is
  // -1437; with a day of 1440 added it is the 3 minutes given back.
  EXPECT_EQ(Caller().minutesDeducted, -3);
  EXPECT_THAT(Sent(), HasSubstr("Sysop CHAT ended at 00:01"));
}

TEST_F(SysopKeysTest, TheCallersEscapeSequencesNeverReachTheSysopKeys) {
  // Up, Down, Home, F5, F8, F9, F10 as terminals send them.
  link.Type("\x1b[A\x1b[B\x1b[H\x1b[15~\x1b[19~\x1b[20~\x1b[21~\x1bOP\r");
  // The closing Enter ends this input, so the call returns once the whole run of sequences has
  // been read. The checks after it cover the state that the sysop's own keys would have changed.
  DoorInput(0, 0, 15, 0, 0, "", 0, 0, 0, 0, 0);
  EXPECT_EQ(Caller().minutesDeducted, 0);
  EXPECT_EQ(Caller().helpLineShown, 0);
  EXPECT_EQ(Caller().localDisplay, -1);
  EXPECT_EQ(Caller().chatActive, 0);
  EXPECT_EQ(machine().shellRuns, 0);
}

}  // namespace
