// The telnet byte work on its own: the input filter fed in every way a read can split the
// bytes, the doubling of 255 and the character-mode request.

#include "serial/telnet.h"

#include <gtest/gtest.h>

#include <string>

#include "telnet_cases.h"

namespace {

TEST(TelnetInput, CommandsAreRemovedWhereverTheReadsSplitThem) {
  for (const TelnetCase& c : TelnetInputCases()) {
    // The bound is inclusive, so one of the two reads is empty at either end: "abc" goes in as ""
    // + "abc", "a" + "bc", "ab" + "c" and "abc" + "".
    for (size_t split = 0; split <= c.raw.size(); ++split) {
      SCOPED_TRACE(std::string(c.name) + ", split after byte " + std::to_string(split));
      // A fresh filter for each split, since a command or CR left pending would change how the
      // next bytes are read.
      TelnetInput filter;
      std::string door;
      filter.Filter(std::string_view(c.raw).substr(0, split), door);
      filter.Filter(std::string_view(c.raw).substr(split), door);
      EXPECT_EQ(door, c.door);
    }
  }
}

TEST(TelnetInput, ABytePerReadGivesTheSameAsOneRead) {
  for (const TelnetCase& c : TelnetInputCases()) {
    TelnetInput filter;
    std::string door;
    // Unlike the single split above, this cuts a three-byte command in both places.
    for (const char b : c.raw) filter.Filter(std::string_view(&b, 1), door);
    EXPECT_EQ(door, c.door) << c.name;
  }
}

TEST(TelnetInput, DataAfterACommandIsKeptAcrossCalls) {
  TelnetInput filter;
  std::string door;
  filter.Filter(Bytes({'a', 255}), door);
  filter.Filter(Bytes({253}), door);
  // The 1 completes 255 253 begun in the earlier reads, so 'b' is data; the last 255 waits for the
  // next read, whose 255 makes it one data byte.
  filter.Filter(Bytes({1, 'b', 255}), door);
  filter.Filter(Bytes({255, 'c'}), door);
  EXPECT_EQ(door, Bytes({'a', 'b', 255, 'c'}));
}

TEST(TelnetOutput, Each255IsDoubled) {
  struct Case {
    std::string bytes;
    std::string sent;
  };
  for (const Case& c : {
           Case{"plain", "plain"},
           Case{"", ""},
           Case{Bytes({255}), Bytes({255, 255})},
           Case{Bytes({'a', 255, 'b', 255, 255}), Bytes({'a', 255, 255, 'b', 255, 255, 255, 255})},
           Case{Bytes({254, 0, 13, 10}), Bytes({254, 0, 13, 10})},
       }) {
    EXPECT_EQ(TelnetOutput(c.bytes), c.sent);
  }
}

TEST(TelnetOutput, CharacterModeIsWillEchoAndWillSuppressGoAhead) {
  EXPECT_EQ(CharacterModeRequest(), Bytes({255, 251, 1, 255, 251, 3}));
}

}  // namespace
