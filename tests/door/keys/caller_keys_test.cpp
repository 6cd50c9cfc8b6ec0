// The caller's escape sequences as one key each: the cursor keys as the keypad's, the rest
// dropped whole, a lone Esc, sequences split over the line; nothing else lost.

#include "door/keys/caller_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "door/keys/input.h"
#include "terminal_fixture.h"

namespace {

struct Arrival {
  std::string bytes;
  double after;  // seconds after the case starts
};

struct KeysCase {
  const char* name;
  std::vector<Arrival> arrivals;
  std::string keys;  // what the door reads
};

void PrintTo(const KeysCase& c, std::ostream* os) {
  *os << c.name;
}

class CallerKeysTest : public TerminalFixture, public ::testing::WithParamInterface<KeysCase> {
 protected:
  // Every key the door reads until the caller's bytes are used up.
  std::string ReadAll() {
    std::string keys;
    for (int pass = 0; pass < 10000; ++pass) {
      const int key = ReadCallerKey();
      if (key != 0) {
        keys += static_cast<char>(key);
      } else if (link.state->incoming.empty()) {
        break;
      } else {
        machine().Advance(0.01);
      }
    }
    return keys;
  }
};

TEST_P(CallerKeysTest, ASequenceIsOneKey) {
  FlushCallerKeys();
  const double start = machine().Clock();
  for (const Arrival& a : GetParam().arrivals) link.Type(a.bytes, start + a.after);
  EXPECT_EQ(ReadAll(), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallerKeysTest,
    ::testing::Values(
        KeysCase{"Left", {{"\x1b[D", 0}}, "4"}, KeysCase{"Right", {{"\x1b[C", 0}}, "6"},
        KeysCase{"Up", {{"\x1b[A", 0}}, "5"}, KeysCase{"Down", {{"\x1b[B", 0}}, ""},
        KeysCase{"LeftKeypad", {{"\x1bOD", 0}}, "4"}, KeysCase{"RightKeypad", {{"\x1bOC", 0}}, "6"},
        KeysCase{"UpKeypad", {{"\x1bOA", 0}}, "5"}, KeysCase{"DownKeypad", {{"\x1bOB", 0}}, ""},
        KeysCase{"CtrlLeft", {{"\x1b[1;5D", 0}}, "4"},
        KeysCase{"FunctionKeys",
                 {{"\x1bOP\x1bOS\x1b[11~\x1b[15~\x1b[19~\x1b[21~\x1b[24~\x1b[[A\x1b[1;2P", 0}},
                 ""},
        KeysCase{"HomeAndEnd", {{"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH", 0}}, ""},
        KeysCase{"UnknownCsi", {{"\x1b[200~\x1b[6;1R\x1b[?1;2c\x1b[Z", 0}}, ""},
        // A caller has no Alt keys: Esc and the letter, both read.
        KeysCase{"EscBeforeXAndN", {{"\x1bx\x1bN", 0}}, "\x1bx\x1bN"},
        KeysCase{"BetweenLetters", {{"a\x1b[Db\x1b[15~c\x1bOAd", 0}}, "a4bc5d"},
        KeysCase{"SplitOverTheLine", {{"\x1b", 0}, {"[", 0.03}, {"D", 0.06}}, "4"},
        KeysCase{"LoneEsc", {{"\x1b", 0}}, "\x1b"},
        KeysCase{"AnEscLongAloneIsEsc", {{"\x1b", 0}, {"[D", 1}}, "\x1b[D"},
        KeysCase{"EscBeforeALetter",
                 {{"\x1b"
                   "d",
                   0}},
                 "\x1b"
                 "d"},
        KeysCase{"DeleteIsBackspace", {{"\x7f", 0}}, "\b"},
        KeysCase{"EscBeforeDelete", {{"\x1b\x7f", 0}}, "\x1b\b"},
        KeysCase{"EscBeforeASequence",
                 {{"\x1b\x1b[D", 0}},
                 "\x1b"
                 "4"},
        KeysCase{"UnfinishedSequenceIsItsBytes", {{"\x1b[1", 0}}, "\x1b[1"},
        KeysCase{"BrokenSequenceIsItsBytes", {{"\x1b[1\rz\x1bO\x7f", 0}}, "\x1b[1\rz\x1bO\b"},
        KeysCase{"ControlsPass", {{"\r\b\x01", 0}}, "\r\b\x01"}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

// The wait for the rest of a sequence is the caller's: a key waiting at the console neither
// shortens it nor is read as the caller's.
TEST_F(CallerKeysTest, AConsoleKeyCutsNoWaitForTheRestOfASequence) {
  machine().AddKey('k');
  const double start = machine().Clock();
  link.Type("\x1b", start);
  link.Type("[", start + 0.05);
  link.Type("D", start + 0.12);
  EXPECT_EQ(ReadAll(), "4");
  EXPECT_EQ(machine().ReadKey(), 'k');
}

TEST_F(CallerKeysTest, AFlushDropsASequenceBegun) {
  link.Type("\x1b[");
  ReadCallerKey();
  FlushInput(1);
  link.Type("D");
  EXPECT_EQ(ReadAll(), "D");
}

}  // namespace
