// The stand-ins of the low codes, and what they leave alone.

#include "serial/stand_ins.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StandIns, LowCodesOutsideSequencesBecomePlainCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"A   \x06  \x06  \x06   A", "A   S  S  S   A"},  // a card of spades
      {"\x03\x04\x05\x06", "HDCS"},
      {"\x1b[3;47f\x19", "\x1b[3;47fv"},  // the pile arrow
      {"\x10 Play \x11", "> Play <"},
      {"\x18\x1a\x1e\x1f\x01\x7f", "^>^v**"},
      {"\r\n\b\a\t\f", "\r\n\b\a\t\f"},  // controls stay controls
      {std::string("\0\xdb\xc9", 3), std::string("\0\xdb\xc9", 3)},
      {"\x1b\x03", "\x1b\x03"},  // the byte that ends a sequence is no glyph
      // One that breaks a sequence is, after a cancel, or the letter would end the sequence.
      {"\x1b[1\x03", "\x1b[1\x18H"},
      // A form feed inside a sequence clears the screen and leaves the sequence going, as the
      // UTF-8 converter reads it.
      {"\x1b[1\f\x03", "\x1b[1\f\x18H"},
  };
  for (const Case& k : cases) {
    StandIns standIns;
    EXPECT_EQ(standIns.Outgoing(k.in), k.out) << testing::PrintToString(k.in);
  }
}

TEST(StandIns, ASequenceSplitBetweenWritesStaysASequence) {
  StandIns standIns;
  EXPECT_EQ(standIns.Outgoing("\x1b"), "\x1b");
  EXPECT_EQ(standIns.Outgoing("\x03\x03"), "\x03H");
}

}  // namespace
