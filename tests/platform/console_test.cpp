// The local console: what reaches a UTF-8 or a plain terminal, and the copy it keeps.

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "tests/doubles/fake_machine.h"

namespace {

// A console on a terminal that is not UTF-8: bytes reach it as they are.
class PlainConsole : public LocalConsole {
 public:
  // Collects the bytes meant for the terminal, so a test can compare them with what the screen
  // copy holds.
  std::string emitted;

 protected:
  void Emit(std::string_view bytes) override { emitted.append(bytes); }
  bool Utf8() const override { return false; }
};

// The colour 1;31;47 is stored as 0x7C: background 7 in the high half, red 4 plus bright 8 in the
// low. The heart is several bytes in UTF-8 but one column wide, so the A lands in column 12.
TEST(LocalConsole, HeartReachesAUtf8TerminalAsItsGlyphAndTheCopyAsCode3) {
  ScopedFakeMachine fake;
  FakeConsole& console = fake.machine.Console();
  console.Write("\x1b[5;10H\x1b[1;31;47m\x03 A");
  EXPECT_EQ(console.emitted, "\x1b[5;10H\x1b[1;31;47m♥ A");
  EXPECT_EQ(console.Screen().At(5, 10), (Cell{3, 0x7C}));
  EXPECT_EQ(console.Screen().At(5, 12).ch, 'A');
}

// Esc and carriage return are drawn here, not obeyed. All twelve bytes take a cell each, which
// leaves the cursor in column 13.
TEST(LocalConsole, WriteGlyphsShowsArrowsInsteadOfControls) {
  FakeConsole console;
  console.GotoXY(24, 1);
  console.emitted.clear();
  console.WriteGlyphs("\x18 = Time+ \x1b\r");
  EXPECT_EQ(console.emitted, "↑ = Time+ ←♪");
  EXPECT_EQ(console.Screen().Text(24, 1, 12), "\x18 = Time+ \x1b\r");
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 13);
}

// Write passes both bytes through, while WriteGlyphs must replace the arrow codes, which a
// terminal would act on as controls.
TEST(LocalConsole, PlainTerminalGetsTheBytesAndStandInsForGlyphControls) {
  PlainConsole console;
  console.Write("\x1b[1;1H\xdb\x03");
  EXPECT_EQ(console.emitted, "\x1b[1;1H\xdb\x03");
  console.emitted.clear();
  console.WriteGlyphs("\x18\x19\x1a\x1b\xdb");
  EXPECT_EQ(console.emitted, "^v><\xdb");
}

TEST(LocalConsole, OperationsSendTheirSequences) {
  FakeConsole console;
  console.GotoXY(3, 7);
  // The PC and ANSI colour orders differ: 14 is bright 8 plus 6, sent as 1 and 33, and background
  // 4 becomes 41. Adding 16 to the foreground asks for blinking, sent as 5. The leading 0 clears
  // what the previous colour set.
  console.SetColour(14, 4);
  console.SetColour(16 + 12, 0);
  console.SetColour(0, 7);
  console.ShowCursor(false);
  console.ShowCursor(true);
  EXPECT_EQ(console.emitted,
            "\x1b[3;7H"
            "\x1b[0;1;33;41m"
            "\x1b[0;1;5;31;40m"
            "\x1b[0;30;47m"
            "\x1b[?25l\x1b[?25h");
  EXPECT_EQ(console.Screen().Attribute(), 0x70);
  EXPECT_EQ(console.CursorRow(), 3);
  EXPECT_EQ(console.CursorColumn(), 7);
}

TEST(LocalConsole, GotoIsHeldToTheScreen) {
  FakeConsole console;
  // Row 0 is raised to 1 and column 99 lowered to 80.
  console.GotoXY(0, 99);
  EXPECT_EQ(console.emitted, "\x1b[1;80H");
}

TEST(LocalConsole, SetWindowKeepsTheCursorWhereItWas) {
  FakeConsole console;
  console.GotoXY(10, 20);
  console.emitted.clear();
  // Setting a scroll region sends a terminal's cursor to the home position, so the old position
  // has to follow it.
  console.SetWindow(1, 23);
  EXPECT_EQ(console.emitted, "\x1b[1;23r\x1b[10;20H");
  EXPECT_EQ(console.Screen().ScrollTop(), 1);
  EXPECT_EQ(console.Screen().ScrollBottom(), 23);
  EXPECT_EQ(console.CursorRow(), 10);
  EXPECT_EQ(console.CursorColumn(), 20);
}

TEST(LocalConsole, ClearWindowBlanksOnlyTheWindowInTheCurrentColour) {
  FakeConsole console;
  console.Write("\x1b[23;1Htext\x1b[24;1Hold status\x1b[25;1Hmore");
  console.SetWindow(24, 25);
  console.SetColour(0, 7);
  console.emitted.clear();
  // Clears row by row, since erasing the whole screen would take row 23 too, and ends at the
  // window's first cell.
  console.ClearWindow();
  EXPECT_EQ(console.emitted, "\x1b[24;1H\x1b[2K\x1b[25;1H\x1b[2K\x1b[24;1H");
  EXPECT_EQ(console.Screen().At(24, 1), (Cell{' ', 0x70}));
  EXPECT_EQ(console.Screen().At(25, 80), (Cell{' ', 0x70}));
  EXPECT_EQ(console.Screen().Text(23, 1, 4), "text");
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(LocalConsole, ResyncSendsTheCopysStateWithoutChangingIt) {
  FakeConsole console;
  console.SetWindow(1, 23);
  console.GotoXY(7, 8);
  console.SetColour(11, 1);
  console.emitted.clear();
  // The region goes first because setting it moves the cursor.
  console.Resync();
  EXPECT_EQ(console.emitted, "\x1b[1;23r\x1b[7;8H\x1b[0;1;36;44m");
  EXPECT_EQ(console.CursorRow(), 7);
}

}  // namespace
