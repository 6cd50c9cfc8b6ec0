// The screen copy against what a terminal does with the same bytes.

#include "platform/screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Feeds strings of text and ANSI escape sequences to a ScreenCopy and checks the cursor, cells,
// colours and scroll region it ends with. Two tables cover cursor movement and colour attributes,
// each case on a new screen; the single tests after them cover wrapping, scrolling, clearing and
// direct calls such as PutGlyphs and SetAttribute. Rows and columns count from 1 on a screen of 25
// by 80. State carries over from one Feed to the next, so the order of sequences within a test
// matters: setting a scroll region, for one, also moves the cursor home.
struct CursorCase {
  const char* name;
  std::string bytes;
  int row;
  int column;
};

// GoogleTest picks this overload by argument lookup, so a failing case is shown by its name.
void PrintTo(const CursorCase& c, std::ostream* os) {
  *os << c.name;
}

class CursorMoves : public testing::TestWithParam<CursorCase> {};

TEST_P(CursorMoves, EndWhereATerminalWould) {
  ScreenCopy screen;
  screen.Feed(GetParam().bytes);
  EXPECT_EQ(screen.CursorRow(), GetParam().row);
  EXPECT_EQ(screen.CursorColumn(), GetParam().column);
}

// Moves are traced from the position set first: in UpDownRightLeft, row 10 goes up 3 and down 1 to
// 8, and column 10 goes right 5 and left 2 to 13. A missing or zero parameter counts as 1, and
// positions beyond the screen are clamped to 25 and 80. Tab goes to the next stop, a multiple of 8
// plus 1, so from column 3 to 9. With a region set, moves that start inside it stop at its edges.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CursorMoves,
    testing::Values(CursorCase{"PositionH", "\x1b[12;40H", 12, 40},
                    CursorCase{"PositionF", "\x1b[23;26f", 23, 26},
                    CursorCase{"PositionNoParams", "\x1b[5;5H\x1b[H", 1, 1},
                    CursorCase{"PositionRowOnly", "\x1b[7H", 7, 1},
                    CursorCase{"PositionColumnOnly", "\x1b[;9H", 1, 9},
                    CursorCase{"PositionZeroIsOne", "\x1b[0;0f", 1, 1},
                    CursorCase{"PositionClamped", "\x1b[99;200H", 25, 80},
                    CursorCase{"UpDownRightLeft", "\x1b[10;10H\x1b[3A\x1b[B\x1b[5C\x1b[2D", 8, 13},
                    CursorCase{"MoveWithoutCountIsOne", "\x1b[10;10H\x1b[A\x1b[C", 9, 11},
                    CursorCase{"MovesStopAtTheEdges", "\x1b[2;2H\x1b[9A\x1b[9D", 1, 1},
                    CursorCase{"RightStopsAtColumn80", "\x1b[255C", 1, 80},
                    CursorCase{"SaveRestore", "\x1b[4;20H\x1b[s\x1b[10;1Hxyz\x1b[u", 4, 20},
                    CursorCase{"CarriageReturnLineFeed", "\x1b[3;30Habc\r\n", 4, 1},
                    CursorCase{"LineFeedKeepsColumn", "\x1b[3;30H\n", 4, 30},
                    CursorCase{"Backspace", "\x1b[3;30H\b\b", 3, 28},
                    CursorCase{"BackspaceAtColumnOne", "\x1b[3;1H\b", 3, 1},
                    CursorCase{"Tab", "ab\t", 1, 9}, CursorCase{"BellDoesNotMove", "ab\a", 1, 3},
                    CursorCase{"ClearScreenHomes", "\x1b[12;12H\x1b[2J", 1, 1},
                    CursorCase{"ClearLineStays", "\x1b[12;12H\x1b[K", 12, 12},
                    CursorCase{"CursorVisibilityIgnored", "\x1b[5;6H\x1b[?25l\x1b[?25h", 5, 6},
                    CursorCase{"UnknownSequenceSwallowed", "\x1b[5;6H\x1b[6n\x1b[=7h", 5, 6},
                    CursorCase{"UpStopsAtRegionTop", "\x1b[3;20r\x1b[5;1H\x1b[9A", 3, 1},
                    CursorCase{"DownStopsAtRegionBottom", "\x1b[3;20r\x1b[5;1H\x1b[99B", 20, 1},
                    CursorCase{"RegionHomesCursor", "\x1b[9;9H\x1b[1;23r", 1, 1}),
    [](const testing::TestParamInfo<CursorCase>& info) { return info.param.name; });

// The attribute is a PC text-mode byte: foreground in bits 0-2, bright in bit 3, background in
// bits 4-6, blink in bit 7.
struct AttributeCase {
  const char* name;
  std::string bytes;
  int attr;
};

void PrintTo(const AttributeCase& c, std::ostream* os) {
  *os << c.name;
}

class Colours : public testing::TestWithParam<AttributeCase> {};

TEST_P(Colours, SetTheCellAttribute) {
  ScreenCopy screen;
  // The sequence alone changes no cell; the X after it takes the attribute and makes it visible at
  // 1,1.
  screen.Feed(GetParam().bytes + "X");
  EXPECT_EQ(screen.At(1, 1).ch, 'X');
  EXPECT_EQ(screen.At(1, 1).attr, GetParam().attr);
  EXPECT_EQ(screen.Attribute(), GetParam().attr);
}

// ANSI and the PC number colours with red and blue swapped, so 31 gives 4 and 34 gives 1.
// YellowOnRed: 33 is 3, which becomes 6, bold adds 8 for 0x0E, and 41 adds 0x40, giving 0x4E.
// Parameters change just their own part: in BrightBlink the second sequence has no 1, yet the bold
// stays, so 0x07, 0x08 and 0x80 make 0x8F.
INSTANTIATE_TEST_SUITE_P(
    Sgr, Colours,
    testing::Values(AttributeCase{"Default", "", 0x07},
                    AttributeCase{"LightRedOnBlack", "\x1b[1;31;40m", 0x0C},
                    AttributeCase{"RedOnBlack", "\x1b[0;31;40m", 0x04},
                    AttributeCase{"BlueOnGrey", "\x1b[0;34;47m", 0x71},
                    AttributeCase{"YellowOnRed", "\x1b[1;33;41m", 0x4E},
                    AttributeCase{"BrownOnCyan", "\x1b[0;33;46m", 0x36},
                    AttributeCase{"BlackOnGreen", "\x1b[30;42m", 0x20},
                    AttributeCase{"MagentaSeparately", "\x1b[35m\x1b[45m", 0x55},
                    // The door's blinking bright colour: bold from the first copy, blink added.
                    AttributeCase{"BrightBlink", "\x1b[1;37;40m\x1b[5;37;40m", 0x8F},
                    AttributeCase{"DarkBlink", "\x1b[0m\x1b[5;32;40m", 0x82},
                    AttributeCase{"ResetClearsAll", "\x1b[1;5;36;44m\x1b[0m", 0x07},
                    AttributeCase{"EmptyIsReset", "\x1b[1;31m\x1b[m", 0x07},
                    AttributeCase{"BoldWithoutColour", "\x1b[1m", 0x0F}),
    [](const testing::TestParamInfo<AttributeCase>& info) { return info.param.name; });

TEST(ScreenCopy, GlyphCodesAreCharactersNotControls) {
  ScreenCopy screen;
  screen.Feed("\x03\x04\x05\x06\x18\x19\x1a\x7f\xdb");
  EXPECT_EQ(screen.Text(1, 1, 9), "\x03\x04\x05\x06\x18\x19\x1a\x7f\xdb");
  // Nine bytes from column 1 end at column 10, so each took one cell, DEL included.
  EXPECT_EQ(screen.CursorColumn(), 10);
}

TEST(ScreenCopy, PutGlyphsWritesControlCodesAsCharacters) {
  ScreenCopy screen;
  screen.MoveCursor(24, 1);
  // The length is given because the string ends in a NUL that the plain constructor would stop at.
  // Through Feed, the ESC, CR and LF in it would act as controls; here they fill cells.
  screen.PutGlyphs(std::string("\x18\x19\x1a\x1b\r\n\0", 7));
  EXPECT_EQ(screen.Text(24, 1, 7), std::string("\x18\x19\x1a\x1b\r\n\0", 7));
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorColumn(), 8);
}

TEST(ScreenCopy, ClearScreenUsesCurrentBackground) {
  ScreenCopy screen;
  screen.Feed("hello\x1b[1;37;44m\x1b[2J");
  // Cleared cells take the whole current attribute, not the background alone: white with bold is
  // 0x0F, blue background 0x10, together 0x1F.
  EXPECT_EQ(screen.At(1, 1), (Cell{' ', 0x1F}));
  EXPECT_EQ(screen.At(25, 80), (Cell{' ', 0x1F}));
}

TEST(ScreenCopy, ClearToEndOfLineLeavesTheRest) {
  for (const std::string clear : {"\x1b[K", "\x1b[0K"}) {
    ScreenCopy screen;
    screen.Feed("\x1b[2;1H" + std::string(80, 'a') + "\x1b[3;1Hbbb");
    // Column 11 is the first to be cleared, the cursor's own cell included. Black on red is 0x40,
    // which tells cleared cells from the 0x07 ones left of it.
    screen.Feed("\x1b[2;11H\x1b[0;30;41m" + clear);
    EXPECT_EQ(screen.RowText(2), std::string(10, 'a') + std::string(70, ' ')) << clear;
    EXPECT_EQ(screen.At(2, 10), (Cell{'a', 0x07}));
    EXPECT_EQ(screen.At(2, 11), (Cell{' ', 0x40}));
    EXPECT_EQ(screen.At(2, 80), (Cell{' ', 0x40}));
    EXPECT_EQ(screen.Text(3, 1, 3), "bbb");
  }
}

TEST(ScreenCopy, WritingPastColumn80WrapsToTheNextLine) {
  ScreenCopy screen;
  // Columns 79 and 80 take a and b; c wraps to row 6, column 1, and leaves the cursor at column 2.
  screen.Feed("\x1b[5;79Habc");
  EXPECT_EQ(screen.Text(5, 79, 2), "ab");
  EXPECT_EQ(screen.At(6, 1).ch, 'c');
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(screen.CursorColumn(), 2);
}

TEST(ScreenCopy, AFullLineThenCrLfDoesNotLeaveABlankLine) {
  ScreenCopy screen;
  // The wrap waits for the next character. After 80 signs the cursor is still on row 1, so CR LF
  // leads to row 2; an immediate wrap would put "next" on row 3.
  screen.Feed(std::string(80, '=') + "\r\nnext");
  EXPECT_EQ(screen.RowText(1), std::string(80, '='));
  EXPECT_EQ(screen.Text(2, 1, 4), "next");
}

TEST(ScreenCopy, WritingTheLastCellDoesNotScroll) {
  ScreenCopy screen;
  // The same delayed wrap at the bottom right corner: until another character comes, nothing
  // scrolls and row 1 keeps its text.
  screen.Feed("top\x1b[25;80HZ");
  EXPECT_EQ(screen.At(25, 80).ch, 'Z');
  EXPECT_EQ(screen.Text(1, 1, 3), "top");
}

// Rows 24-25 hold the status line; text scrolling in rows 1-23 must never touch them.
TEST(ScreenCopy, ScrollRegionScrollsOnlyItsRows) {
  ScreenCopy screen;
  screen.Feed("\x1b[24;1Hstatus one\x1b[25;1Hstatus two");
  screen.Feed("\x1b[1;23r");
  for (int i = 1; i <= 25; ++i) screen.Feed("line " + std::to_string(i) + "\r\n");
  // The trailing blank is compared too, so a two-digit line number starting with 4 could not pass.
  EXPECT_EQ(screen.Text(1, 1, 7), "line 4 ");
  EXPECT_EQ(screen.Text(22, 1, 7), "line 25");
  EXPECT_EQ(screen.RowText(23), std::string(80, ' '));
  EXPECT_EQ(screen.Text(24, 1, 10), "status one");
  EXPECT_EQ(screen.Text(25, 1, 10), "status two");
  EXPECT_EQ(screen.CursorRow(), 23);
}

TEST(ScreenCopy, ScrolledInLineTakesTheCurrentBackground) {
  ScreenCopy screen;
  // The line feed on the region's last row scrolls in a blank line with the current 0x17, while
  // row 24 outside keeps the default 0x07.
  screen.Feed("\x1b[1;23r\x1b[23;1H\x1b[0;37;44m\n");
  EXPECT_EQ(screen.At(23, 1), (Cell{' ', 0x17}));
  EXPECT_EQ(screen.At(24, 1), (Cell{' ', 0x07}));
}

TEST(ScreenCopy, WrapAtTheBottomOfTheRegionScrolls) {
  ScreenCopy screen;
  // X fills the last cell of the region and Y forces the wrap. That scrolls rows 1-23 by one: X
  // moves up to row 22, Y lands on row 23 and "first" leaves the screen.
  screen.Feed("first\x1b[1;23r\x1b[23;80HXY");
  EXPECT_EQ(screen.At(22, 80).ch, 'X');
  EXPECT_EQ(screen.At(23, 1).ch, 'Y');
  EXPECT_EQ(screen.RowText(1).substr(0, 5), "     ");
  EXPECT_EQ(screen.RowText(24), std::string(80, ' '));
}

TEST(ScreenCopy, LineFeedBelowTheRegionDoesNotScrollIt) {
  ScreenCopy screen;
  // From row 24 the first line feed reaches row 25 and the other two stay there. The region above
  // must not move, or "keep" would be lost.
  screen.Feed("keep\x1b[1;23r\x1b[24;1H\n\n\n");
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.Text(1, 1, 4), "keep");
}

TEST(ScreenCopy, ResetRegionMeansWholeScreen) {
  ScreenCopy screen;
  // A region sequence without parameters goes back to rows 1 to 25.
  screen.Feed("\x1b[1;23r\x1b[r");
  EXPECT_EQ(screen.ScrollTop(), 1);
  EXPECT_EQ(screen.ScrollBottom(), 25);
}

TEST(ScreenCopy, SequenceSplitAcrossFeedsStillWorks) {
  ScreenCopy screen;
  // One byte per call, so a half-read sequence and its parameters must survive between calls.
  for (const char c : std::string("\x1b[1;31;40m\x1b[10;20HR")) screen.Feed(std::string(1, c));
  EXPECT_EQ(screen.At(10, 20), (Cell{'R', 0x0C}));
}

TEST(ScreenCopy, SetAttributeIsTheBaseOfLaterColours) {
  ScreenCopy screen;
  screen.SetAttribute(0x9E);  // blinking yellow on blue
  // Green replaces the foreground bits alone: blink 0x80, blue 0x10 and bright 0x08 stay, and
  // yellow's 6 becomes 2, giving 0x9A.
  screen.Feed("\x1b[32mX");
  EXPECT_EQ(screen.At(1, 1).attr, 0x9A);
}

TEST(ScreenCopy, ClearRowsKeepsTheCursor) {
  ScreenCopy screen;
  screen.Feed("\x1b[24;1Hab\x1b[25;1Hcd\x1b[0;30;47m");
  // Both rows given are cleared, in the current attribute 0x70. The cursor stays behind "cd" at
  // row 25, column 3, unlike with ESC [2J, which sends it home.
  screen.Clear(24, 25);
  EXPECT_EQ(screen.At(24, 1), (Cell{' ', 0x70}));
  EXPECT_EQ(screen.At(25, 80), (Cell{' ', 0x70}));
  EXPECT_EQ(screen.At(23, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 3);
}

TEST(ScreenCopy, CellsOutsideTheScreenAreRefused) {
  ScreenCopy screen;
  // Zero is refused since counting starts at 1; 26 and 81 are the first values past the end.
  EXPECT_THROW(screen.At(0, 1), std::out_of_range);
  EXPECT_THROW(screen.At(26, 1), std::out_of_range);
  EXPECT_THROW(screen.At(1, 81), std::out_of_range);
}

}  // namespace
