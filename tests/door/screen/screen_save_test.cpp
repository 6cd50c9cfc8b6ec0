// Attribute packing, the banner font, and the saved screen repainted on both sides.

#include "door/screen/screen_save.h"

#include <gmock/gmock.h>

#include <string>

#include "door/screen/banner_font.h"
#include "door/screen/output.h"
#include "sysop_fixture.h"

namespace {

class ScreenSaveTest : public SysopFixture {};

TEST(AttributeTest, PacksColoursWithTheBlinkBit) {
  struct Case {
    int fg, bg, attribute;
  };
  const Case cases[] = {{7, 0, 0x07},  {15, 4, 0x4F}, {31, 4, 207}, {0, 7, 0x70},
                        {16, 7, 0xF0}, {14, 1, 0x1E}, {12, 0, 0x0C}};
  for (const Case& c : cases) {
    EXPECT_EQ(PackAttribute(c.fg, c.bg), c.attribute) << c.fg << " on " << c.bg;
    int fg = -1;
    int bg = -1;
    UnpackAttribute(c.attribute, fg, bg);
    EXPECT_EQ(fg, c.fg) << c.attribute;
    EXPECT_EQ(bg, c.bg) << c.attribute;
  }
}

TEST(AttributeTest, UnpackUndoesPackForEveryColour) {
  for (int fg = 0; fg < 32; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      int f = -1;
      int b = -1;
      UnpackAttribute(PackAttribute(fg, bg), f, b);
      EXPECT_EQ(f, fg);
      EXPECT_EQ(b, bg);
    }
  }
}

TEST(AttributeTest, UnpackDropsTheBrightBackgroundBit) {
  int fg = -1;
  int bg = -1;
  UnpackAttribute(0xFF, fg, bg);
  EXPECT_EQ(fg, 31);
  EXPECT_EQ(bg, 7);
}

TEST(BannerFontTest, EveryPrintableCharacterHasItsOwnGlyph) {
  EXPECT_EQ(BannerGlyph(' '), GlyphRows{});
  for (int ch = 33; ch <= 126; ++ch) {
    EXPECT_NE(BannerGlyph(static_cast<unsigned char>(ch)), GlyphRows{}) << static_cast<char>(ch);
    for (int other = 33; other < ch; ++other) {
      EXPECT_NE(BannerGlyph(static_cast<unsigned char>(ch)),
                BannerGlyph(static_cast<unsigned char>(other)))
          << static_cast<char>(ch) << " looks like " << static_cast<char>(other);
    }
  }
  EXPECT_EQ(BannerGlyph(7), GlyphRows{});
  EXPECT_EQ(BannerGlyph(200), GlyphRows{});
}

TEST_F(ScreenSaveTest, BigBannerDrawsErrorInLettersOfTheFill) {
  const std::string picture[8] = {
      "####### ######  ######    ###   ######     ##   ",
      " ##   #  ##  ##  ##  ##  ## ##   ##  ##   ####  ",
      " ## #    ##  ##  ##  ## ##   ##  ##  ##   ####  ",
      " ####    #####   #####  ##   ##  #####     ##   ",
      " ## #    ## ##   ## ##  ##   ##  ## ##     ##   ",
      " ##   #  ##  ##  ##  ##  ## ##   ##  ##         ",
      "####### ###  ## ###  ##   ###   ###  ##    ##   ",
      "                                                ",
  };
  BigBanner("ERROR!", "#", 8, 20, 207);
  for (int line = 0; line < 8; ++line) {
    EXPECT_EQ(LocalScreen().Text(8 + line, 20, 48), picture[line]) << "row " << 8 + line;
    for (int x = 0; x < 48; ++x) {
      const Cell& cell = LocalScreen().At(8 + line, 20 + x);
      const bool set = picture[line][static_cast<size_t>(x)] == '#';
      EXPECT_EQ(cell.attr, set ? 207 : 0x07) << "row " << 8 + line << " column " << 20 + x;
    }
  }
  EXPECT_EQ(LocalScreen().RowText(7), std::string(80, ' '));
  EXPECT_EQ(LocalScreen().Text(8, 1, 19), std::string(19, ' '));
  EXPECT_TRUE(link.state->sent.empty());
}

TEST_F(ScreenSaveTest, BigBannerFillsWithFullBlocksByDefaultAndStopsAtTheEdge) {
  BigBanner("W", "", 1, 76, 0x0E);
  EXPECT_EQ(LocalScreen().At(1, 76).ch, 219);
  EXPECT_EQ(LocalScreen().At(1, 76).attr, 0x0E);
  EXPECT_EQ(LocalScreen().Text(1, 76, 5), "\xdb\xdb   ");
  EXPECT_EQ(LocalScreen().RowText(2).substr(0, 10), std::string(10, ' '));
}

TEST_F(ScreenSaveTest, SaveScreenCopiesTheLocalScreen) {
  DoorPrint("Hearts", 12, 1, 0, 0, 5, 10);
  const SavedScreen saved = SaveScreen(0, 1);
  EXPECT_EQ(saved, LocalScreen().Cells());
  EXPECT_EQ(saved[4 * 80 + 9].ch, 'H');
  EXPECT_EQ(saved[4 * 80 + 9].attr, 0x1C);
}

TEST_F(ScreenSaveTest, RepaintRedrawsRowsOneToTwentyThreeInTheirColoursOnBothScreens) {
  SavedScreen saved{};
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
  EXPECT_EQ(caller.RowText(24), std::string(80, ' '));
}

}  // namespace
