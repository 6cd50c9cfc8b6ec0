// The saved screen, taken from the screen copies and repainted on both sides.

#include "door/screen/screen_save.h"

#include <gmock/gmock.h>

#include <string>

#include "door/screen/output.h"
#include "sysop_fixture.h"

namespace {

// One test checks what is taken from the local screen, the other what a repaint puts on both
// screens, each cell with its colour.
class ScreenSaveTest : public SysopFixture {};

TEST_F(ScreenSaveTest, SaveScreenCopiesTheLocalScreen) {
  DoorPrint("Hearts", 12, 1, 0, 0, 5, 10);
  const SavedScreen saved = SaveScreen(0, 1);
  EXPECT_EQ(saved, LocalScreen().Cells());
  // Cells lie row after row from 0, so row 5, column 10 is index 4 * 80 + 9. Its colour, 12 on 1,
  // packs to 0x1C.
  EXPECT_EQ(saved[4 * 80 + 9].ch, 'H');
  EXPECT_EQ(saved[4 * 80 + 9].attr, 0x1C);
}

TEST_F(ScreenSaveTest, RepaintRedrawsRowsOneToTwentyThreeInTheirColoursOnBothScreens) {
  SavedScreen saved{};
  // No cell is left blank, so one that the repaint skips cannot pass for a right one.
  for (Cell& cell : saved) cell = Cell{'.', 0x70};
  auto put = [&](int row, int column, std::string_view text, unsigned char attr) {
    for (size_t i = 0; i < text.size(); ++i) {
      saved[static_cast<size_t>((row - 1) * 80 + column - 1) + i] =
          Cell{static_cast<unsigned char>(text[i]), attr};
    }
  };
  put(1, 1, "Tandral", 0x0E);
  put(4, 30, "\x03 \x04 \x05 \x06", 0x4F);
  put(12, 78, "ABC", 0x8C);  // blinking, runs to the row's end
  put(13, 1, "x", 0x1A);
  // A full bottom row is the risky one: a scroll after its last cell would move every row up.
  put(23, 1, std::string(80, '='), 0x0B);
  put(24, 1, "status", 0x70);

  RepaintScreen(saved);

  const ScreenCopy caller = CallerScreen();
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& want = saved[static_cast<size_t>((row - 1) * 80 + column - 1)];
      EXPECT_EQ(caller.At(row, column), want) << "caller, row " << row << " column " << column;
      EXPECT_EQ(LocalScreen().At(row, column), want)
          << "local, row " << row << " column " << column;
    }
  }
  // Row 24 was filled above but belongs to the status lines, so it is not sent.
  EXPECT_EQ(caller.RowText(24), std::string(80, ' '));
}

}  // namespace
