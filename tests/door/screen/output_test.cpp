// DoorPrint and the clears, byte for byte on the link and cell by cell on the screens.

#include "door/screen/output.h"

#include <gtest/gtest.h>

#include <string>

#include "door/screen/caller_screen.h"
#include "door/screen/clear_area.h"
#include "door/screen/clear_eol.h"
#include "door/state/program_state.h"
#include "serial/serial.h"
#include "terminal_fixture.h"

namespace {

// Pins the exact bytes that printing and clearing send to the caller, along with the tracked
// cursor and the cells on both screens. Each test sets flags in the caller record, calls a Door
// function, then compares the link's log with a string assembled from R, At() and literal colour
// sequences. The log grows with each call, so table-driven tests empty it before each case. The
// fixture's CallerScreen() replays that same log from a blank screen, so emptying the log also
// wipes what it shows, while local() keeps its contents.
const std::string R = "\x1b[0m";

// Ends in f, not the H that terminals treat alike, because the comparisons are byte for byte.
std::string At(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

class OutputTest : public TerminalFixture {};

TEST_F(OutputTest, PressEnterPromptReachesTheModemByteForByte) {
  // After the text come foreground, background, blink, beep, row, column, line end, centring, case
  // mode and colour codes. The codes take no room, so 27 visible characters are centred at column
  // 26 and leave the cursor at 26 + 27 = 53.
  DoorPrint(" Press (%}ENTER}) to Continue ", 12, 0, 0, 0, 23, 1, 0, 1, 0, 1);
  EXPECT_EQ(sent(), At(23, 26) + "\x1b[1;31;40m" + " Press (" + R + "\x1b[1;37;40m\x1b[5;37;40m" +
                        "ENTER" + R + "\x1b[1;31;40m" + ") to Continue " + R);
  EXPECT_EQ(Caller().cursorRow, 23);
  EXPECT_EQ(Caller().cursorColumn, 53);
}

TEST_F(OutputTest, AnsiColourPieces) {
  // PC colours hold blue in bit 0 and red in bit 2, and ANSI has them the other way round, so 1
  // becomes 34 and 4 becomes 31. Colours 8 to 15 repeat the first eight with the intensity digit
  // 1.
  const char* const foreground[16] = {"[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;",
                                      "[0;33;", "[0;37;", "[1;30;", "[1;34;", "[1;32;", "[1;36;",
                                      "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  const char* const background[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  for (int fg = 0; fg < 16; ++fg) {
    EXPECT_EQ(AnsiColour(fg, 0).foreground, std::string("\x1b") + foreground[fg]) << fg;
  }
  for (int bg = 0; bg < 8; ++bg) EXPECT_EQ(AnsiColour(7, bg).background, background[bg]) << bg;
  // A colour outside its range falls back to bright white or to black instead of indexing past the
  // tables. Turning the caller's colour off gives the same pair.
  EXPECT_EQ(AnsiColour(16, 8).foreground, "\x1b[1;37;");
  EXPECT_EQ(AnsiColour(-1, -1).foreground, "\x1b[1;37;");
  EXPECT_EQ(AnsiColour(16, 8).background, "40m");
  EXPECT_EQ(ColourSequence(12, 0, false), "\x1b[1;31;40m");

  Caller().colourEnabled = 0;
  EXPECT_EQ(AnsiColour(4, 3).foreground, "\x1b[1;37;");
  EXPECT_EQ(AnsiColour(4, 3).background, "40m");
}

TEST_F(OutputTest, BlinkingSequences) {
  // Blink takes the place of the intensity digit, so a bright colour needs two sequences: 12 sends
  // 1;31 first and then 5;31, while 4 sends only 5;31.
  EXPECT_EQ(ColourSequence(4, 2, true), "\x1b[5;31;42m");
  EXPECT_EQ(ColourSequence(12, 2, true), "\x1b[1;31;42m\x1b[5;31;42m");
  EXPECT_EQ(ColourSequence(8, 0, true), "\x1b[1;30;40m\x1b[5;30;40m");
  EXPECT_EQ(ColourSequence(7, 0, true), "\x1b[5;37;40m");
}

TEST_F(OutputTest, ColourCodes) {
  const std::string base = "\x1b[0;37;40m";  // fg 7 on 0
  struct Code {
    char code;
    const char* bright;
    const char* dark;
  };
  const Code codes[] = {
      {'~', "\x1b[1;34;40m", "\x1b[0;34;40m"}, {'`', "\x1b[1;32;40m", "\x1b[0;32;40m"},
      {'@', "\x1b[1;36;40m", "\x1b[0;36;40m"}, {'^', "\x1b[1;31;40m", "\x1b[0;31;40m"},
      {'|', "\x1b[1;35;40m", "\x1b[0;35;40m"}, {'{', "\x1b[1;33;40m", "\x1b[0;33;40m"},
      {'}', "\x1b[1;37;40m", "\x1b[0;37;40m"},
  };
  for (const Code& code : codes) {
    const std::string c(1, code.code);
    const std::string bright = code.bright;
    const std::string dark = code.dark;
    // Characters 0 and 1 are the escape and the bracket, and character 2 is the intensity digit,
    // so this swaps that digit for 5 and keeps the rest.
    const std::string blinkBright = bright + bright.substr(0, 2) + "5" + bright.substr(3);
    const std::string blinkDark = dark.substr(0, 2) + "5" + dark.substr(3);
    struct Case {
      std::string text;
      std::string body;
      std::string plain;
    };
    // A pair of equal code characters colours the text between them: bright by default, dark after
    // *, blinking after %, with the two marks in either order. A code without a partner prints as
    // text, and so does a % that does not stand directly before the code. The closing code sends
    // the base colour again even when no text follows.
    const Case cases[] = {
        {"a" + c + "b" + c + "c", base + "a" + R + bright + "b" + R + base + "c", "abc"},
        {"a*" + c + "b" + c, base + "a" + R + dark + "b" + R + base, "ab"},
        {"a%" + c + "b" + c, base + "a" + R + blinkBright + "b" + R + base, "ab"},
        {"a%*" + c + "b" + c, base + "a" + R + blinkDark + "b" + R + base, "ab"},
        {"a*%" + c + "b" + c, base + "a" + R + blinkDark + "b" + R + base, "ab"},
        {"a" + c + "b", base + "a" + c + "b", "a" + c + "b"},
        {"%a" + c + "b" + c, base + "%a" + R + bright + "b" + R + base, "%ab"},
    };
    for (const Case& k : cases) {
      sent().clear();
      DoorPrint(k.text, 7, 0, 0, 0, 1, 1, 0, 0, 0, 1);
      EXPECT_EQ(sent(), At(1, 1) + k.body + R) << k.text;
      // Reads one cell beyond the text, so a code or mark that leaked onto the screen would show.
      EXPECT_EQ(CallerScreen().Text(1, 1, static_cast<int>(k.plain.size()) + 1), k.plain + " ")
          << k.text;
      EXPECT_EQ(Caller().cursorColumn, 1 + static_cast<int>(k.plain.size())) << k.text;
    }
  }
}

TEST_F(OutputTest, NestedAndRepeatedPairs) {
  const std::string base = "\x1b[0;37;40m";
  const std::string blue = "\x1b[1;34;40m";
  const std::string green = "\x1b[1;32;40m";
  struct Case {
    const char* text;
    std::string body;
  };
  // Every code that opens or closes a pair sends a reset and a full colour, even when the colour
  // stays the same: in the first case the last ~ repeats the base already in force for c.
  const Case cases[] = {
      // After the inner pair the text goes back to the base colour, not to the outer one.
      {"~a`b`c~d", base + R + blue + "a" + R + green + "b" + R + base + "c" + R + base + "d"},
      {"~a~~b~", base + R + blue + "a" + R + base + R + blue + "b" + R + base},
      {"~~x", base + R + blue + R + base + "x"},
      {"*~", base + "*~"},
      {"~a~@", base + R + blue + "a" + R + base + "@"},
  };
  for (const Case& k : cases) {
    sent().clear();
    DoorPrint(k.text, 7, 0, 0, 0, 1, 1, 0, 0, 0, 1);
    EXPECT_EQ(sent(), At(1, 1) + k.body + R) << k.text;
  }
}

TEST_F(OutputTest, BlinkAndBackgroundCarryThroughCodes) {
  // Inside the pair the background stays 44 but the blink stops; the closing code brings back the
  // blinking base. As the text opens with a code, the base is sent and reset before any character.
  DoorPrint("~a~b", 4, 1, 1, 0, 2, 3, 0, 0, 0, 1);
  const std::string base = "\x1b[5;31;44m";
  EXPECT_EQ(sent(), At(2, 3) + base + R + "\x1b[1;34;44m" + "a" + R + base + "b" + R);
}

TEST_F(OutputTest, CodesLeftAloneWhenOffOrSuppressed) {
  DoorPrint("~a~", 7, 0, 0, 0, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(sent(), At(1, 1) + "\x1b[0;37;40m~a~" + R);

  sent().clear();
  // The flag works for one print only: DoorPrint sets it back to 0. The codes then count as text,
  // so three characters move the column from 1 to 4.
  Caller().suppressCodes = 1;
  DoorPrint("~a~", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(sent(), At(1, 1) + "\x1b[0;37;40m~a~" + R);
  EXPECT_EQ(Caller().suppressCodes, 0);
  EXPECT_EQ(Caller().cursorColumn, 4);
}

TEST_F(OutputTest, Centring) {
  struct Case {
    std::string text;
    int column;
  };
  // The columns fit (80 - length) / 2 rounded down, but not below 1: 27 gives 26, and 79 gives 0,
  // held at 1. Code characters are left out of the length, so {ab{ counts as 2 and starts at 39.
  const Case cases[] = {
      {std::string(10, 'x'), 35},
      {std::string(27, 'x'), 26},
      {std::string(78, 'x'), 1},
      {std::string(79, 'x'), 1},
      {std::string(80, 'x'), 1},
      {"{ab{", 39},
      {"", 40},
  };
  for (const Case& k : cases) {
    sent().clear();
    // Column 60 is passed to show that centring overrides it.
    DoorPrint(k.text, 15, 0, 0, 0, 4, 60, 0, 1, 0, 1);
    EXPECT_EQ(sent().substr(0, At(4, k.column).size()), At(4, k.column)) << k.text;
  }
  // Longer than a line: printed whole where it was asked for, the column held at 80.
  sent().clear();
  DoorPrint(std::string(81, 'x'), 15, 0, 0, 0, 4, 5, 0, 1);
  EXPECT_EQ(sent(), At(4, 5) + "\x1b[1;37;40m" + std::string(81, 'x') + R);
  EXPECT_EQ(Caller().cursorColumn, 80);
}

TEST_F(OutputTest, RowAndColumnClamped) {
  struct Case {
    int row, col;
    std::string position;
  };
  // Rows are held to 1 to 23, the text window, and columns to 1 to 80.
  const Case cases[] = {{30, 99, At(23, 80)}, {-3, -5, At(1, 1)}, {24, 81, At(23, 80)}};
  for (const Case& k : cases) {
    sent().clear();
    DoorPrint("", 0, 0, 0, 0, k.row, k.col);
    EXPECT_EQ(sent(), k.position + R);
  }
  // Row and column 0 keep the cursor where it is.
  Caller().cursorRow = 7;
  // Fifteen characters from column 70 would end at 85; the tracked column stops at 80.
  Caller().cursorColumn = 70;
  sent().clear();
  DoorPrint("abcdefghijklmno", 15, 0);
  EXPECT_EQ(sent().substr(0, At(7, 70).size()), At(7, 70));
  EXPECT_EQ(Caller().cursorColumn, 80);
}

TEST_F(OutputTest, WithoutColourOrWithoutAnsi) {
  // Without colour the codes are still removed, and the position and reset are still sent.
  Caller().colourEnabled = 0;
  DoorPrint("a^b^", 12, 3, 1, 0, 2, 2, 0, 0, 0, 1);
  EXPECT_EQ(sent(), At(2, 2) + "ab" + R);

  sent().clear();
  Caller().ansiEnabled = 0;
  // Without ANSI only the text and the bell go out, yet the tracked cursor still follows the
  // requested column: 2 + 2 = 4.
  DoorPrint("a^b^", 12, 3, 1, 1, 2, 2, 0, 0, 0, 1);
  EXPECT_EQ(sent(), "ab\a");
  EXPECT_EQ(Caller().cursorColumn, 4);

  sent().clear();
  DoorPrint("", 12, 0, 0, 0, 5, 5);
  EXPECT_EQ(sent(), "");
}

TEST_F(OutputTest, EmptyTextOnlyMovesTheCursor) {
  DoorPrint("", 12, 4, 1, 0, 9, 33);
  // With no text the colour, background and blink arguments leave no trace in the bytes.
  EXPECT_EQ(sent(), At(9, 33) + R);
  EXPECT_EQ(Caller().cursorRow, 9);
  EXPECT_EQ(Caller().cursorColumn, 33);
}

TEST_F(OutputTest, CaseConversionIsStoredBack) {
  struct Case {
    int mode;
    const char* expected;
  };
  const Case cases[] = {
      {1, "HELLO, WORLD 42\x82"}, {-1, "hello, world 42\x82"}, {0, "HeLLo, World 42\x82"}};
  for (const Case& k : cases) {
    // The text has to be a named string, since the converted letters are written back into it. The
    // byte 0x82 lies outside ASCII and must pass through unchanged in each mode.
    std::string text = "HeLLo, World 42\x82";
    DoorPrint(text, 15, 0, 0, 0, 0, 0, 0, 0, k.mode);
    EXPECT_EQ(text, k.expected);
  }
}

TEST_F(OutputTest, BeepGoesToTheModemOnly) {
  DoorPrint("x", 15, 0, 0, 1, 3, 3);
  // The bell comes after the reset, at the very end of the output.
  EXPECT_EQ(sent(), At(3, 3) + "\x1b[1;37;40mx" + R + "\a");
  EXPECT_EQ(machine().Console().emitted.find('\a'), std::string::npos);
}

TEST_F(OutputTest, LocalCopyLandsAtItsRowAndColumnInItsColour) {
  DoorPrint("Hi ~there~", 14, 1, 0, 0, 5, 10, 0, 0, 0, 1);
  EXPECT_EQ(local().Text(5, 10, 8), "Hi there");
  // Background 1 with foreground 14 makes 0x1E. The ~ pair switches to bright blue, 9, on the same
  // background, giving 0x19 from column 13, where "there" begins after the three characters of "Hi
  // ".
  EXPECT_EQ(local().At(5, 10).attr, 0x1E);
  EXPECT_EQ(local().At(5, 13).attr, 0x19);
  EXPECT_EQ(local().At(5, 10), CallerScreen().At(5, 10));
  EXPECT_EQ(local().At(5, 13), CallerScreen().At(5, 13));
  EXPECT_EQ(local().Attribute(), 0x0F);  // white on black again
}

TEST_F(OutputTest, LocalModeAndDisplayOff) {
  Caller().localMode = 1;
  DoorPrint("local", 15, 0, 0, 0, 2, 1);
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(local().Text(2, 1, 5), "local");

  // The reverse case: the link gets everything and the console nothing.
  Caller().localMode = 0;
  Caller().localDisplay = 0;
  DoorPrint("remote", 15, 0, 0, 0, 3, 1);
  EXPECT_EQ(sent(), At(3, 1) + "\x1b[1;37;40mremote" + R);
  EXPECT_EQ(local().Text(3, 1, 6), std::string(6, ' '));
}

TEST_F(OutputTest, NewLines) {
  struct Case {
    int startRow, count, endRow, lineEnds;
  };
  // A line end on row 23 goes out twice and the row stays there. From 22 with a count of 3, one
  // line end reaches row 23 and the other two go out double, 1 + 2 + 2 = 5. A count of zero or
  // less sends nothing and leaves the column at 40.
  const Case cases[] = {{22, 3, 23, 5}, {1, 2, 3, 2}, {23, 1, 23, 2}, {5, 0, 5, 0}, {5, -2, 5, 0}};
  for (const Case& k : cases) {
    Caller().cursorRow = static_cast<int16_t>(k.startRow);
    Caller().cursorColumn = 40;
    sent().clear();
    DoorNewLine(k.count);
    std::string expected;
    for (int i = 0; i < k.lineEnds; ++i) expected += "\r\n";
    EXPECT_EQ(sent(), expected) << k.startRow << " + " << k.count;
    EXPECT_EQ(Caller().cursorRow, k.endRow);
    EXPECT_EQ(Caller().cursorColumn, k.count > 0 ? 1 : 40);
  }
}

TEST_F(OutputTest, NewLineAfterText) {
  DoorPrint("x", 15, 0, 0, 0, 4, 4, 1);
  EXPECT_EQ(sent(), At(4, 4) + "\x1b[1;37;40mx" + R + "\r\n");
  EXPECT_EQ(Caller().cursorRow, 5);
  EXPECT_EQ(Caller().cursorColumn, 1);
}

TEST_F(OutputTest, ClsFoldsTheBackground) {
  struct Case {
    int bg, folded;
  };
  // Only the low three bits of the background survive, and the result is stored back in the
  // argument: 12 becomes 4, which is sent as 41, and 40 becomes 0.
  const Case cases[] = {{12, 4}, {40, 0}, {3, 3}, {8, 0}, {20, 4}, {31, 7}, {32, 0}};
  const std::string ansiDigit = "04261537";  // PC colour to ANSI colour
  for (const Case& k : cases) {
    sent().clear();
    Caller().cursorRow = 9;
    Caller().cursorColumn = 9;
    int bg = k.bg;
    DoorCls(bg);
    EXPECT_EQ(bg, k.folded);
    EXPECT_EQ(sent(), std::string("\x1b[1;37;4") + ansiDigit[static_cast<size_t>(k.folded)] +
                          "m\x1b[2J\x1b[H")
        << k.bg;
    EXPECT_EQ(Caller().cursorRow, 1);
    EXPECT_EQ(Caller().cursorColumn, 1);
  }
}

TEST_F(OutputTest, ClsClearsBothScreens) {
  DoorPrint("old text", 15, 0, 0, 0, 10, 10);
  int bg = 1;
  DoorCls(bg);
  EXPECT_EQ(local().RowText(10), std::string(80, ' '));
  // The mask keeps just the background bits, so this holds whatever foreground the clear leaves in
  // the cell.
  EXPECT_EQ(local().At(10, 10).attr & 0x70, 0x10);
  EXPECT_EQ(CallerScreen().RowText(10), std::string(80, ' '));
  // Gives no row or column, so it lands at 1,1 only if the clear also homed the tracked cursor.
  DoorPrint("new", 15, 0);
  EXPECT_EQ(local().Text(1, 1, 3), "new");
  EXPECT_EQ(CallerScreen().Text(1, 1, 3), "new");
}

TEST_F(OutputTest, AUtf8CallerGetsGlyphsWhileBothScreenCopiesKeepCp437) {
  ::CallerScreen() = ScreenCopy{};
  SerialSetUtf8(true);
  DoorPrint("A   \x06", 0, 7, 0, 0, 4, 45);
  DoorPrint("\x19", 11, 0, 0, 0, 3, 47);
  EXPECT_EQ(sent(), At(4, 45) + "\x1b[0;30;47mA   ♠" + R + At(3, 47) + "\x1b[1;36;40m↓" + R);
  // The leading :: reaches the program's own copy, which the fixture's member of the same name
  // hides. The spade is three bytes on the link but one cell here, at 45 + 4 = 49, still holding
  // the CP437 value 6.
  const ScreenCopy* const copies[] = {&::CallerScreen(), &local()};
  for (const ScreenCopy* copy : copies) {
    EXPECT_EQ(copy->At(4, 49).ch, 6);
    EXPECT_EQ(copy->At(3, 47).ch, 25);
  }
}

TEST_F(OutputTest, ClsWithoutAnsiIsAFormFeed) {
  Caller().ansiEnabled = 0;
  DoorPrint("old text", 15, 0, 0, 0, 10, 10);
  sent().clear();
  DoorCls(0);
  // A form feed replaces the whole colour, erase and home sequence, while the local screen is
  // cleared and homed as usual.
  EXPECT_EQ(sent(), "\f");
  EXPECT_EQ(local().RowText(10), std::string(80, ' '));
  EXPECT_EQ(local().CursorRow(), 1);
  EXPECT_EQ(local().CursorColumn(), 1);
}

// Marks a place in the link's log instead of emptying it, because CallerScreen() replays the whole
// log and would lose the dots. Call Fill() before SentSinceFill(); until then the mark is 0 and
// the whole log comes back.
class ClearTest : public OutputTest {
 protected:
  // Fills the text window of both screens with dots.
  void Fill() {
    for (int row = 1; row <= 23; ++row) DoorPrint(std::string(80, '.'), 7, 0, 0, 0, row, 1);
    mark = sent().size();
  }
  std::string SentSinceFill() { return sent().substr(mark); }
  size_t mark = 0;
};

TEST_F(ClearTest, ClearAreaIgnoresAreasOffTheLine) {
  struct Case {
    int row, col, len;
  };
  // The limit is on column plus length: 75 + 6 = 81 is refused, while 75 + 5 = 80 is accepted in
  // the next test. Rows outside 1 to 23 and column 0 are refused too.
  const Case cases[] = {{5, 75, 6}, {0, 1, 5}, {24, 1, 5}, {5, 0, 5}, {5, 81, 0}};
  for (const Case& k : cases) {
    sent().clear();
    DoorClearArea(k.row, k.col, k.len, 0);
    EXPECT_EQ(sent(), "") << k.row << "," << k.col << "+" << k.len;
  }
}

TEST_F(ClearTest, ClearAreaBlanksItsCells) {
  Fill();
  Caller().cursorRow = 12;
  Caller().cursorColumn = 3;
  DoorClearArea(5, 75, 5, 2);
  // The position is sent again after the blanks, because writing them moved the caller's cursor;
  // that leaves it at the start of the area, where the record then has it.
  EXPECT_EQ(SentSinceFill(), At(5, 75) + R + "\x1b[1;37;42m     " + At(5, 75) + R);
  const std::string row5 = std::string(74, '.') + "     " + ".";
  EXPECT_EQ(CallerScreen().RowText(5), row5);
  EXPECT_EQ(local().RowText(5), row5);
  EXPECT_EQ(local().At(5, 75).attr, 0x2F);
  EXPECT_EQ(local().RowText(1), std::string(80, '.'));
  EXPECT_EQ(Caller().cursorRow, 5);
  EXPECT_EQ(Caller().cursorColumn, 75);
}

TEST_F(ClearTest, ClearAreaInLocalModeLeavesTheCursor) {
  Caller().localMode = 1;
  Fill();
  Caller().cursorRow = 12;
  Caller().cursorColumn = 3;
  DoorClearArea(23, 1, 10, 0);
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(local().RowText(23), std::string(10, ' ') + std::string(70, '.'));
  EXPECT_EQ(local().RowText(1), std::string(80, '.'));  // the window did not scroll
  // Unlike the remote case, the cursor goes back to where it stood before the clear, in the record
  // and on the console alike.
  EXPECT_EQ(Caller().cursorRow, 12);
  EXPECT_EQ(Caller().cursorColumn, 3);
  EXPECT_EQ(local().CursorRow(), 12);
  EXPECT_EQ(local().CursorColumn(), 3);
}

TEST_F(ClearTest, ClearEol) {
  Fill();
  DoorClearEol(23, 10, 0);
  // The erase sequence blanks columns 10 to 80 without writing characters, so the last row is
  // cleared to its end without scrolling.
  EXPECT_EQ(SentSinceFill(), At(23, 10) + R + "\x1b[1;37;40m\x1b[0K" + At(23, 10) + R);
  const std::string row23 = std::string(9, '.') + std::string(71, ' ');
  EXPECT_EQ(CallerScreen().RowText(23), row23);
  EXPECT_EQ(local().RowText(23), row23);
  EXPECT_EQ(local().RowText(1), std::string(80, '.'));
  EXPECT_EQ(local().RowText(22), std::string(80, '.'));

  const int ignored[][2] = {{0, 1}, {24, 1}, {5, 0}, {5, 81}};
  for (const auto& k : ignored) {
    sent().clear();
    DoorClearEol(k[0], k[1], 0);
    EXPECT_EQ(sent(), "") << k[0] << "," << k[1];
  }
  // The clear operations send their sequences whatever the caller's terminal is.
  Caller().ansiEnabled = 0;
  sent().clear();
  DoorClearEol(1, 80, 0);
  // The positions and resets around the clear drop out without ANSI; the colour and the erase
  // remain. Column 80 is the last one accepted.
  EXPECT_EQ(sent(), "\x1b[1;37;40m\x1b[0K");
}

}  // namespace
