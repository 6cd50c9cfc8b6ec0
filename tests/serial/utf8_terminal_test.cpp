// A UTF-8 caller: the door's CP437 out as UTF-8, the caller's UTF-8 in as CP437.

#include "serial/utf8_terminal.h"

#include <gtest/gtest.h>

#include <string>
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
