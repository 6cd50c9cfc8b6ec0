// CP437 to UTF-8: the glyph table and the converter, with escape sequences and controls passed
// through as a terminal needs them.

#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the glyph table both ways, code to UTF-8 and back, and the converter built for terminal
// output. The converter has to tell text from escape sequences and controls, which must reach the
// terminal unchanged, and it remembers an unfinished sequence from one call to the next.
TEST(Cp437ToUtf8, GlyphsOfTheCardSuitsArrowsAndBoxes) {
  struct Case {
    unsigned char code;
    const char* glyph;
  };
  for (const Case& c :
       {Case{0, " "},   Case{1, "☺"},   Case{3, "♥"},   Case{4, "♦"},       Case{5, "♣"},
        Case{6, "♠"},   Case{7, "•"},   Case{13, "♪"},  Case{24, "↑"},      Case{25, "↓"},
        Case{26, "→"},  Case{27, "←"},  Case{31, "▼"},  Case{65, "A"},      Case{127, "⌂"},
        Case{128, "Ç"}, Case{176, "░"}, Case{179, "│"}, Case{196, "─"},     Case{201, "╔"},
        Case{219, "█"}, Case{224, "α"}, Case{254, "■"}, Case{255, "\u00a0"}}) {
    // As an int, the code is printed as a number in a failure and not as a raw character.
    EXPECT_EQ(Cp437Glyph(c.code), c.glyph) << int(c.code);
  }
}

TEST(Cp437ToUtf8, EveryCodeHasAGlyph) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_FALSE(Cp437Glyph(static_cast<unsigned char>(code)).empty()) << code;
  }
}

TEST(Cp437ToUtf8, SequencesAndControlsPassTextIsConverted) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The Esc and the 7 stand in separate literals because a hex escape takes in every hex digit
  // that follows it.
  for (const Case& c : {
           Case{"\x1b[1;31;40mHi\x1b[0m", "\x1b[1;31;40mHi\x1b[0m"},
           Case{"\x1b[23;26f\x03", "\x1b[23;26f♥"},
           Case{"a\r\nb\bc\a\td", "a\r\nb\bc\a\td"},
           Case{std::string("x\0y", 3), "xy"},
           Case{"\x04\x05\x06\x18\x1a", "♦♣♠↑→"},
           Case{"\xc9\xcd\xbb", "╔═╗"},
           Case{"\x1b[?25l\x1b[s\x1b[u", "\x1b[?25l\x1b[s\x1b[u"},
           Case{"\x1b"
                "7\x03",
                "\x1b"
                "7♥"},
           Case{"\x1b\xc3\xa9", "\x1b├⌐"},  // a stray Esc before high codes
           Case{"\x1b[1\xdb", "\x1b[1█"},
       }) {
    // A new converter for each case: one that ends inside a sequence would otherwise colour how
    // the next begins.
    Cp437ToUtf8 converter;
    EXPECT_EQ(converter.Convert(c.in), c.out);
  }
}

TEST(Cp437ToUtf8, SequenceSplitAcrossWritesStaysASequence) {
  Cp437ToUtf8 converter;
  EXPECT_EQ(converter.Convert("\x1b["), "\x1b[");
  // Alone this 3 would be text; only the remembered Esc [ makes it part of a sequence, and the m
  // that ends it lets the 3 after it become a heart.
  EXPECT_EQ(converter.Convert("3"), "3");
  EXPECT_EQ(converter.Convert("1m\x03"), "1m♥");
}

TEST(Cp437ToUtf8, EachCodeThatIsNoControlConvertsToItsGlyph) {
  for (int code = 1; code < 256; ++code) {
    const auto ch = static_cast<unsigned char>(code);
    // Esc begins a sequence and text controls pass through, so neither gives its glyph. The loop
    // starts at 1 because a NUL is dropped.
    if (ch == 27 || IsTextControl(ch)) continue;
    Cp437ToUtf8 converter;
    EXPECT_EQ(converter.Convert(std::string(1, static_cast<char>(ch))), Cp437Glyph(ch)) << code;
  }
}

// A glyph names its code again, so UTF-8 text can be read back as CP437.
TEST(Cp437ToUtf8, NoTwoCodesShareAGlyphButTheBlankOfNul) {
  std::set<std::string_view> glyphs;
  for (int code = 1; code < 256; ++code) {
    // The insertion reports false when the glyph is already there. Code 255 passes beside 32, as
    // its glyph is a no-break space.
    EXPECT_TRUE(glyphs.insert(Cp437Glyph(static_cast<unsigned char>(code))).second) << code;
  }
  EXPECT_EQ(Cp437Glyph(0), Cp437Glyph(' '));
}

TEST(Cp437ToUtf8, EveryGlyphLeadsBackToItsCode) {
  for (int code = 1; code < 256; ++code) {
    // Starts at 1 since the glyph of 0 is the blank, which leads back to 32.
    EXPECT_EQ(Cp437Code(Cp437Glyph(static_cast<unsigned char>(code))), code) << code;
  }
  EXPECT_EQ(Cp437Code("a"), 'a');
  EXPECT_EQ(Cp437Code("\r"), '\r');
  // A character outside CP437, two glyphs at once, a cut-off sequence, a lone continuation byte
  // and nothing at all: each gives -1.
  for (const char* none : {"€", "ÿÿ", "\xc3", "\x80", ""}) EXPECT_EQ(Cp437Code(none), -1) << none;
}

}  // namespace
