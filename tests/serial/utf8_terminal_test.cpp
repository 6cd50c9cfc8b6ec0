// A UTF-8 caller: the door's CP437 out as UTF-8, the caller's UTF-8 in as CP437.

#include "serial/utf8_terminal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(Utf8Terminal, OutgoingGlyphsWithSequencesAndControlsUnchanged) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"\x1b[1;31;40mHi\x1b[0m", "\x1b[1;31;40mHi\x1b[0m"},
      {"\x1b[3;47f\x19", "\x1b[3;47f↓"},  // the pile arrow
      {"A   \x06\x03\x04\x05", "A   ♠♥♦♣"},
      {"\x10\x11\x18\x1a\x1b[0m", "►◄↑→\x1b[0m"},
      {"\xc9\xcd\xbb\xba\xc8\xbc\xdb\xdc\xb0", "╔═╗║╚╝█▄░"},
      {"\r\n\b \b\a", "\r\n\b \b\a"},
      {"\f", "\f"},  // how a caller without ANSI is cleared
      {std::string("line\0\r\n", 7), "line\r\n"},
      {"\xff\x80", "\u00a0Ç"},
  };
  for (const Case& c : cases) {
    Utf8Terminal terminal;
    EXPECT_EQ(terminal.Outgoing(c.in), c.out) << c.in;
  }
}

TEST(Utf8Terminal, ASequenceSplitBetweenWritesStaysASequence) {
  Utf8Terminal terminal;
  EXPECT_EQ(terminal.Outgoing("\x1b[1;3"), "\x1b[1;3");
  EXPECT_EQ(terminal.Outgoing("1m\x03"), "1m♥");
}

// Strict UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    unsigned low = 0x80, high = 0xBF;  // the range of the byte after the lead
    if (lead < 0x80) {
      ++at;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (at + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[at + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    at += length;
  }
  return true;
}

// Random pictures and texts, rich in what makes escape sequences go wrong (Esc, "[", digits,
// controls, high codes), written in random pieces: every piece that goes out is valid UTF-8.
TEST(Utf8Terminal, OutgoingIsValidUtf8ForAnyCp437) {
  constexpr std::string_view kTricky = "\x1b\x1b\x1b[[;0123456789?mHJKsuO\r\n\b\a\t\f";
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> coin(0, 2);
  std::uniform_int_distribution<size_t> tricky(0, kTricky.size() - 1);
  std::uniform_int_distribution<size_t> length(0, 40);
  for (int round = 0; round < 2000; ++round) {
    Utf8Terminal terminal(round % 2 == 0);  // the low codes as glyphs, or as bytes
    std::string all;
    for (int piece = 0; piece < 4; ++piece) {
      std::string cp437;
      for (size_t n = length(random); n > 0; --n) {
        cp437 += coin(random) == 0 ? kTricky[tricky(random)] : static_cast<char>(anyByte(random));
      }
      const std::string out = terminal.Outgoing(cp437);
      ASSERT_TRUE(IsValidUtf8(out)) << testing::PrintToString(cp437);
      all += cp437;
    }
    // Cut nowhere, the same text is valid too.
    ASSERT_TRUE(IsValidUtf8(Utf8Terminal(round % 2 == 0).Outgoing(all)))
        << testing::PrintToString(all);
  }
}

TEST(Utf8Terminal, StrictUtf8CheckRefusesBrokenCharacters) {
  for (const std::string_view bad :
       {"\x80", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x99", "\xff"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << testing::PrintToString(std::string(bad));
  }
  EXPECT_TRUE(IsValidUtf8("a♥é\U0001F0A1"));
}

// The codes the door reads for the bytes a caller's terminal sends.
std::vector<int> Typed(const std::string& bytes) {
  Utf8Terminal terminal;
  std::vector<int> codes;
  for (const char c : bytes) {
    const int code = terminal.Incoming(static_cast<unsigned char>(c));
    if (code >= 0) codes.push_back(code);
  }
  return codes;
}

TEST(Utf8Terminal, IncomingCharactersAsTheirCodes) {
  struct Case {
    std::string bytes;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"yes\r", {'y', 'e', 's', '\r'}},
      {"\x1b[D\x7f\b", {27, '[', 'D', 127, 8}},
      {"é", {130}},
      {"ñÇ½█", {164, 128, 171, 219}},
      {"€a", {'a'}},    // CP437 has no euro sign
      {"♥↓►a", {'a'}},  // glyphs of the low codes would act as controls
      {"\xc3", {}},     // incomplete
      {"\xc3"
       "a",
       {'a'}},  // broken off by a new character
      {"\xa9"
       "b",
       {'b'}},  // a stray continuation
      {"\xc0\xaf"
       "c",
       {'c'}},  // an overlong form
      {"\xf0\x9f\x82\xa1"
       "d",
       {'d'}},  // a playing card outside CP437
      {"\xff"
       "e",
       {'e'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Typed(c.bytes), c.codes) << c.bytes;
}

TEST(Utf8Terminal, AResetDropsACharacterBegun) {
  Utf8Terminal terminal;
  EXPECT_EQ(terminal.Incoming(0xC3), -1);
  terminal.ResetInput();
  EXPECT_EQ(terminal.Incoming(0xA9), -1);
  EXPECT_EQ(terminal.Incoming('z'), 'z');
}

}  // namespace
