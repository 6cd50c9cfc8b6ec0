// DoorInput's entry: hot keys, echo, word wrap, backspace, time-outs and the sysop's keys.

#include "door/keys/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "door/screen/output.h"
#include "door/state/program_state.h"
#include "platform/machine.h"
#include "terminal_fixture.h"
#include "trap.h"

namespace {

const std::string R = "\x1b[0m";

std::string At(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

class InputTest : public TerminalFixture {
 protected:
  // A line entry: echo in white, Enter ends it.
  void Line(int maxLen = 0, int32_t timeout = 0) {
    // The fifth argument is 0 here and 1 in HotKey, which also passes a length of 1 so that a
    // single key completes the entry. The last argument turns the echo on. A maxLen of 0 sets no
    // small limit: later tests type 85 characters and more through it.
    DoorInput(maxLen, timeout, 15, 0, 0, "", 0, 0, 0, 0, 1);
  }
  // A silent hot key.
  void HotKey(int32_t timeout = 0) { DoorInput(1, timeout, 15, 0, 1, "", 0, 0, 0, 0, 0); }
  // Counts over everything sent since the last clear, so a test that loops must empty sent()
  // first.
  int Count(char ch) { return static_cast<int>(std::count(sent().begin(), sent().end(), ch)); }
};

TEST_F(InputTest, HotKeyEndsAtTheFirstKey) {
  // With skipLineEnd at 1 the closing line end is left out. The flag works once: it must read 0
  // after the entry in both rounds.
  for (const int skip : {0, 1}) {
    sent().clear();
    Caller().cursorRow = 1;
    Caller().cursorColumn = 1;
    Caller().skipLineEnd = static_cast<int16_t>(skip);
    link.Type("yn");
    HotKey();
    EXPECT_EQ(Caller().inputText, "y");
    EXPECT_EQ(sent(), At(1, 1) + R + (skip == 1 ? "" : "\r\n"));
    EXPECT_EQ(Caller().skipLineEnd, 0);
    // The "n" is still unread on the link, and the next round would take it as its first key.
    FlushInput(0);
  }
}

TEST_F(InputTest, PromptAndEcho) {
  link.Type("ok\r");
  // Colour 14 draws the prompt in bright yellow and 10 the typing in bright green, from row 4,
  // column 2. "Name: " fills columns 2 to 7, so the echo starts at column 8, and each key carries
  // its own position, colour and reset.
  DoorInput(0, 0, 10, 0, 0, "Name: ", 14, 0, 4, 2, 1);
  EXPECT_EQ(Caller().inputText, "ok");
  EXPECT_EQ(sent(), At(4, 2) + "\x1b[1;33;40mName: " + R + At(4, 8) + "\x1b[1;32;40mo" + R +
                        At(4, 9) + "\x1b[1;32;40mk" + R + "\r\n");
  EXPECT_EQ(local().Text(4, 2, 8), "Name: ok");
}

// A key's reply (its echo, the line end, the next prompt) leaves in one write to the caller and
// one to the console when the door next waits, whether the key comes later or is there at once.
TEST_F(InputTest, AKeysReplyLeavesInOneWritePerLinkAtTheNextWait) {
  // A key that comes a second later makes the door wait after the first prompt, which sends that
  // prompt by itself. A key already there causes no wait until the second prompt, so everything up
  // to it leaves together.
  for (const double after : {1.0, 0.0}) {
    SCOPED_TRACE(after > 0 ? "a key a second later" : "a key there at once");
    Caller().cursorRow = 4;
    Caller().cursorColumn = 2;
    // The echo of the previous round's "n" is still held, because nothing waited after it. It has
    // to go out before the logs are cleared, or it would be counted in this round.
    machine().SendHeldOutput();
    link.state->writes.clear();
    machine().Console().writes.clear();
    link.Type("y", machine().Clock() + after);
    link.Type("n", machine().Clock() + 2);
    DoorInput(1, 0, 10, 0, 1, "Key? ", 14, 0, 4, 2, 1);
    DoorInput(1, 0, 10, 0, 1, "Next? ", 14, 0, 5, 2, 1);
    const std::string prompt = At(4, 2) + "\x1b[1;33;40mKey? " + R;
    // "Key? " takes columns 2 to 6, which puts the echo at column 7.
    const std::string reply =
        At(4, 7) + "\x1b[1;32;40my" + R + "\r\n" + At(5, 2) + "\x1b[1;33;40mNext? " + R;
    const std::vector<std::string> sends = after > 0 ? std::vector<std::string>{prompt, reply}
                                                     : std::vector<std::string>{prompt + reply};
    EXPECT_EQ(link.state->writes, sends);
    // The console's copy of the reply travels in one write too (idle passes add the cursor's).
    const std::vector<std::string>& console = machine().Console().writes;
    const auto next = std::find_if(console.begin(), console.end(), [](const std::string& w) {
      return w.find("Next? ") != std::string::npos;
    });
    // Stops the test here if no write holds the second prompt, since the next line dereferences
    // the iterator.
    ASSERT_NE(next, console.end());
    EXPECT_NE(next->find("\x1b[1;32;40my"), std::string::npos);
  }
}

TEST_F(InputTest, TypedCodesAreEchoedAsTyped) {
  // DoorPrint takes tildes in its text as codes and does not show them, so typed ones must reach
  // the screen by a way that leaves them alone.
  link.Type("~a~\r");
  Line();
  EXPECT_EQ(Caller().inputText, "~a~");
  EXPECT_EQ(CallerScreen().Text(1, 1, 3), "~a~");
}

TEST_F(InputTest, FullEntryRingsTheBellAndDropsTheKey) {
  link.Type("abcd\r");
  // Reaching the limit does not end a line entry: "d" is refused with one bell and Enter is still
  // needed.
  Line(3);
  EXPECT_EQ(Caller().inputText, "abc");
  EXPECT_EQ(Count('\a'), 1);
  EXPECT_EQ(CallerScreen().Text(1, 1, 4), "abc ");
}

TEST_F(InputTest, EnterOnAnEmptyEntry) {
  link.Type("\r");
  Line();
  EXPECT_EQ(Caller().inputText, "");
  EXPECT_EQ(sent(), At(1, 1) + R + "\r\n");
}

TEST_F(InputTest, Backspace) {
  struct Case {
    const char* typed;
    const char* result;
    int erased;
  };
  // A terminal's backspace key may send DEL (127) instead of 8.
  const Case cases[] = {{"\b\r", "", 0},
                        {"ab\bc\r", "ac", 1},
                        {"a\b\b\bz\r", "z", 1},
                        {"ab\x7f"
                         "c\r",
                         "ac", 1},
                        {"\x7f\r", "", 0},
                        {"a\x1b\x7f\r", "", 1}};
  // In "a\b\b\bz" only the first backspace has something to erase; the other two meet an empty
  // entry and must send nothing, hence a count of 1.
  for (const Case& k : cases) {
    sent().clear();
    Caller().cursorRow = 1;
    Caller().cursorColumn = 1;
    link.Type(k.typed);
    Line();
    EXPECT_EQ(Caller().inputText, k.result) << k.typed;
    size_t erased = 0;
    for (size_t at = sent().find("\b \b"); at != std::string::npos;
         at = sent().find("\b \b", at + 1)) {
      ++erased;
    }
    EXPECT_EQ(erased, static_cast<size_t>(k.erased)) << k.typed;
    // Each erasure is backspace, space, backspace. Exactly two backspace bytes per erasure rules
    // out stray ones that would move the caller's cursor.
    EXPECT_EQ(Count('\b'), 2 * k.erased) << k.typed;
  }
}

TEST_F(InputTest, BackspaceErasesTheCellOnTheLocalScreen) {
  link.Type("ab\b");
  link.Type("\r", 5);
  Line();
  EXPECT_EQ(local().Text(1, 1, 2), "a ");
  EXPECT_EQ(CallerScreen().Text(1, 1, 2), "a ");
}

// What the sysop's keys send on a terminal does nothing when the caller sends it: no shell, no
// chat, no time, no exit request; the letters after a lone Esc are typed.
TEST_F(InputTest, TheCallersKeysAreNeverSysopKeys) {
  struct Case {
    // A std::string because one case has a zero byte inside, where a plain C string would end. Its
    // explicit length of 16 counts that byte and the final Enter.
    std::string typed;
    const char* text;
  };
  const Case cases[] = {
      {"\x1b[15~\x1b[21~\x1b[19~\x1b[1~\x1b[B\x1b[D\x1bx\x1bn\r", "4xn"},
      // Up, the local keyboard's extended Home, F5 (the shell) and F8 (throw the caller out).
      {std::string("\x1b[A\0H\x1b[15~\x1b[19~\r", 16), "5H"},
  };
  Program().boardTakesExitRequest = true;  // as PCBoard's files do
  // Read once before the loop, so both cases are held to the same starting values and a change
  // made by the first would still show in the second.
  const int16_t minutes = Caller().minutesLeft;
  const int16_t level = Caller().securityLevel;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    link.Type(k.typed);
    Line();
    EXPECT_EQ(Caller().inputText, k.text);
    EXPECT_EQ(machine().shellRuns, 0);
    EXPECT_EQ(Caller().chatActive, 0);
    EXPECT_EQ(Caller().exitRequest, "");
    EXPECT_EQ(Caller().minutesLeft, minutes);
    EXPECT_EQ(Caller().minutesDeducted, 0);
    EXPECT_EQ(Caller().securityLevel, level);
    EXPECT_EQ(Caller().helpLineShown, 0);
  }
}

TEST_F(InputTest, PrintableCodesOnly) {
  // The literal is split after \x1b because "a" is a hex digit and would be read as part of the
  // escape. Of these bytes only "a" and "~" are kept; the high codes, the control codes, Esc and
  // Tab vanish.
  link.Type(
      "\x80\xff\x01\x1b"
      "a\t~\r");
  Line();
  EXPECT_EQ(Caller().inputText, "a~");
}

TEST_F(InputTest, TimesOutAfterTheGivenSecondsAndNotBefore) {
  struct Case {
    int32_t timeout;
    double keyAt;  // seconds after the start; the key ends the entry unless it came too late
    const char* result;
  };
  // A limit of 5 still takes a key at 5.9 seconds but not at 6.1, so the entry gives up only once
  // the limit is passed, near the next whole second. A negative limit lasts as long as the
  // positive one, and 0 sets none that ends within 400 seconds.
  const Case cases[] = {{30, 30.5, "x"}, {30, 31.2, "-1"}, {-30, 31.2, "-1"},
                        {0, 400, "x"},   {5, 5.9, "x"},    {5, 6.1, "-1"}};
  for (const Case& k : cases) {
    // A key that came too late for the previous case has arrived by now and would end this one at
    // once.
    FlushInput(0);
    // Well above the 400 seconds that the case without its own limit has to wait.
    Caller().keyTimeoutSeconds = 900;
    const double start = machine().Clock();
    sent().clear();
    link.Type("x", start + k.keyAt);
    HotKey(k.timeout);
    EXPECT_EQ(Caller().inputText, k.result) << k.timeout << " " << k.keyAt;
    if (std::string(k.result) == "-1") {
      // A time-out leaves the cursor on the line, whereas a key that ends the entry is followed by
      // a line end.
      EXPECT_EQ(sent().find("\r\n"), std::string::npos);
      EXPECT_GT(machine().Clock() - start, std::abs(k.timeout));
      EXPECT_LE(machine().Clock() - start, std::abs(k.timeout) + 2);
    }
    // The next case starts on a whole second, as this one did.
    machine().Advance(std::ceil(machine().Clock()) - machine().Clock() + 1);
  }
}

TEST_F(InputTest, TimeOutKeepsCountingAcrossMidnight) {
  // Thirty seconds from 23:59:50 end at 00:00:20, when the time of day has dropped back almost to
  // zero. A plain comparison of times of day would not see the limit pass.
  machine().SetTime({1995, 12, 21, 23, 59, 50, 0});
  Caller().doorStartMinute = 23 * 60 + 59;
  const double start = machine().Clock();
  link.Type("x", start + 40);  // only reached when the time-out fails
  HotKey(30);
  EXPECT_EQ(Caller().inputText, "-1");
  EXPECT_GT(machine().Clock() - start, 30);
  EXPECT_LE(machine().Clock() - start, 32);
}

TEST_F(InputTest, LongLineWrapsItsLastWord) {
  // The b's start at column 71, so ten of them fit on the 80-column row before the eleventh makes
  // the whole word move down.
  const std::string typed = std::string(69, 'a') + " " + std::string(15, 'b');
  link.Type(typed + "\r");
  Line();
  // The wrap is only on the screen: the text keeps its single space and gains no line break.
  EXPECT_EQ(Caller().inputText, typed);
  const std::string row1 = std::string(69, 'a') + std::string(11, ' ');
  const std::string row2 = std::string(15, 'b') + std::string(65, ' ');
  EXPECT_EQ(CallerScreen().RowText(1), row1);
  EXPECT_EQ(CallerScreen().RowText(2), row2);
  EXPECT_EQ(local().RowText(1), row1);
  EXPECT_EQ(local().RowText(2), row2);
  EXPECT_EQ(Caller().cursorRow, 3);
}

TEST_F(InputTest, BackspaceTakesAWrappedLineBack) {
  const std::string typed = std::string(69, 'a') + " " + std::string(15, 'b');
  // Sixteen backspaces remove the 15 b's and the space before them, which leads back to row 1. The
  // "c" then lands at column 70, right after the a's, and row 2 must be blank again.
  link.Type(typed + std::string(16, '\b') + "c\r");
  Line();
  EXPECT_EQ(Caller().inputText, std::string(69, 'a') + "c");
  const ScreenCopy screen = CallerScreen();
  EXPECT_EQ(screen.RowText(1), std::string(69, 'a') + "c" + std::string(10, ' '));
  EXPECT_EQ(screen.RowText(2), std::string(80, ' '));
}

TEST_F(InputTest, WordlessLineStaysOnItsRow) {
  const std::string typed(85, 'a');
  link.Type(typed + "\r");
  Line();
  // With no space to break at, the row stays full at 80 and row 2 stays empty, yet the five
  // characters beyond the edge are still in the text.
  EXPECT_EQ(Caller().inputText, typed);
  EXPECT_EQ(CallerScreen().RowText(1), std::string(80, 'a'));
  EXPECT_EQ(CallerScreen().RowText(2), std::string(80, ' '));
}

TEST_F(InputTest, VeryLongEntryLosesNothing) {
  // 30 rows of wrapped words: more than the store's 20 rows.
  std::string typed;
  // Each word with its spaces is nine characters, so the 240 words make 2160 characters, more than
  // the 1600 cells of 20 rows.
  for (int i = 0; i < 30 * 8; ++i) typed += "word" + std::to_string(i % 10) + "    ";
  link.Type(typed + "\r");
  Line();
  EXPECT_EQ(Caller().inputText, typed);
}

TEST_F(InputTest, LocalKeysAreTheCallersTyping) {
  machine().AddKeys("hi\r");
  Line();
  EXPECT_EQ(Caller().inputText, "hi");
  // Keys from the console are echoed to the caller too, so both sides see the same line.
  EXPECT_EQ(CallerScreen().Text(1, 1, 2), "hi");
}

TEST_F(InputTest, ExtendedLocalKeysGoToTheSysopKeysOnly) {
  machine().AddKey(key::kUp);
  machine().AddKeys("ok\r", 1);
  Line();
  EXPECT_EQ(Caller().inputText, "ok");
  // The field counts minutes taken away, so a gift shows as a negative number.
  EXPECT_EQ(Caller().minutesDeducted, -5);  // Up gives the caller five minutes
}

TEST_F(InputTest, LocalKeyWinsWhenBothArriveTogether) {
  link.Type("m");
  machine().AddKey('l');
  HotKey();
  // Both keys are already waiting, so the result depends only on which source is read first.
  EXPECT_EQ(Caller().inputText, "l");
}

TEST_F(InputTest, EscEndsAChatLine) {
  Caller().chatActive = 1;
  machine().AddKeys("ab");
  machine().AddKey(key::kEsc, 2);
  // The length is 0 here, so although the fifth argument is 1 the letters do not end the entry;
  // only Esc does. It replaces the "ab" typed so far instead of being added to it.
  DoorInput(0, 0, 10, 0, 1, "", 0, 0, 0, 0, 1);
  EXPECT_EQ(Caller().inputText, "\x1b");
  EXPECT_EQ(sent().find("\r\n"), std::string::npos);
}

TEST_F(InputTest, EscOutsideAChatIsIgnored) {
  // The same key as in the chat test, but with chatActive not set: it neither ends the entry nor
  // gets into the text.
  machine().AddKey(key::kEsc);
  machine().AddKeys("a\r", 1);
  Line();
  EXPECT_EQ(Caller().inputText, "a");
}

TEST_F(InputTest, FossilDropsTheStar) {
  Caller().useFossil = 1;
  // Every star is dropped, not just a leading one.
  link.Type("*a*\r");
  Line();
  EXPECT_EQ(Caller().inputText, "a");
}

TEST_F(InputTest, LostCarrierEndsTheProgram) {
  link.state->carrier = false;
  // No key is queued and no limit given, so the lost carrier is what ends the wait, and with it
  // the program, with code 0.
  EXPECT_EQ(EndCode([&] { HotKey(); }), 0);
}

TEST_F(InputTest, SilentEntryLeavesCodesOnForTheNextText) {
  link.Type("z");
  // Typed tildes are echoed as they are, but that treatment must not outlast the entry: the next
  // printed text needs its codes to work, even after an entry that echoed nothing.
  HotKey();
  sent().clear();
  DoorPrint("~a~", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(sent().find('~'), std::string::npos);
}

TEST_F(InputTest, StatusLineRedrawnOnTheHalfMinute) {
  struct Case {
    int32_t timeout;
    bool drawn;
  };
  const Case cases[] = {{10, false}, {28, true}};  // from 10:00:05, the refresh is at 10:00:30
  // The case that must not draw comes first, because a status line once drawn would stay on row
  // 25. Ten seconds run out near 10:00:16, before the refresh, while 28 go past 10:00:33.
  for (const Case& k : cases) {
    machine().SetTime({1995, 12, 21, 10, 0, 5, 0});
    HotKey(k.timeout);
    EXPECT_EQ(local().RowText(25) != std::string(80, ' '), k.drawn) << k.timeout;
  }
}

TEST_F(InputTest, FlushInput) {
  struct Case {
    int which;
    bool modemLeft, keysLeft;
  };
  // 1 empties the link only, 2 the keyboard only, and both 0 and 3 empty the two together.
  const Case cases[] = {{1, false, true}, {2, true, false}, {0, false, false}, {3, false, false}};
  for (const Case& k : cases) {
    // The cases for 1 and 2 leave one source full, so both are emptied before new keys are added.
    link.state->incoming.clear();
    while (machine().KeyWaiting()) machine().ReadKey();
    link.Type("mm");
    machine().AddKeys("kk");
    FlushInput(k.which);
    EXPECT_EQ(SerialByteWaiting() != 0, k.modemLeft) << k.which;
    EXPECT_EQ(machine().KeyWaiting(), k.keysLeft) << k.which;
  }
}

}  // namespace
