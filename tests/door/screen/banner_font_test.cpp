// The banner font, the big banner drawn with it, and the attribute packing.

#include "door/screen/banner_font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "sysop_fixture.h"

namespace {

// Checks how an attribute byte splits into colours, that the banner glyphs differ from one
// another, and where a big banner puts its cells. The attribute and glyph tests call plain
// functions and need no fixture. The two banner tests use the sysop fixture, draw straight onto
// the local console and read characters and attributes back from its screen copy, so they rely on
// that screen starting blank in attribute 0x07.
class BannerTest : public SysopFixture {};

// The blink bit 0x80 comes back as 16 added to the foreground: 207 is 0xCF, so the background is 4
// and the foreground 15 + 16 = 31.
TEST(AttributeTest, UnpacksColoursWithTheBlinkBit) {
  struct Case {
    int fg, bg, attribute;
  };
  const Case cases[] = {{7, 0, 0x07},  {15, 4, 0x4F}, {31, 4, 207}, {0, 7, 0x70},
                        {16, 7, 0xF0}, {14, 1, 0x1E}, {12, 0, 0x0C}};
  for (const Case& c : cases) {
    int fg = -1;
    int bg = -1;
    UnpackAttribute(c.attribute, fg, bg);
    EXPECT_EQ(fg, c.fg) << c.attribute;
    EXPECT_EQ(bg, c.bg) << c.attribute;
  }
}

TEST(AttributeTest, EachOfTheByteValuesHasColoursOfItsOwn) {
  std::set<std::pair<int, int>> seen;
  for (int attribute = 0; attribute < 256; ++attribute) {
    int fg = -1;
    int bg = -1;
    UnpackAttribute(attribute, fg, bg);
    EXPECT_TRUE(fg >= 0 && fg < 32 && bg >= 0 && bg < 8) << attribute;
    seen.insert({fg, bg});
  }
  // With 32 foregrounds and 8 backgrounds there are exactly 256 pairs, so a full set means no two
  // bytes share one.
  EXPECT_EQ(seen.size(), 256U);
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

TEST_F(BannerTest, BigBannerDrawsErrorInLettersOfTheFill) {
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
  // Six glyphs of 8 cells fill columns 20 to 67 on rows 8 to 15. Cells the glyphs leave unset must
  // keep 0x07, so the banner paints no background box.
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

TEST_F(BannerTest, BigBannerFillsWithFullBlocksByDefaultAndStopsAtTheEdge) {
  // Column 76 leaves five columns for an eight-cell glyph. The last three cells must be dropped,
  // not wrapped, which is why row 2 is checked for blanks.
  BigBanner("W", "", 1, 76, 0x0E);
  EXPECT_EQ(LocalScreen().At(1, 76).ch, 219);
  EXPECT_EQ(LocalScreen().At(1, 76).attr, 0x0E);
  EXPECT_EQ(LocalScreen().Text(1, 76, 5), "\xdb\xdb   ");
  EXPECT_EQ(LocalScreen().RowText(2).substr(0, 10), std::string(10, ' '));
}

}  // namespace
