// The key decoder on every sequence of its table, and on the ones it must drop.

#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace {

// Feeds terminal bytes to a KeyDecoder and compares the keys that come out with the expected
// codes. Bytes go in through Feed, and the start of an escape sequence is held until later bytes
// settle it or NoMoreBytes reports silence; finished keys are then drained with HasKey and
// NextKey. The table runs through this helper with the default key source, a second test repeats
// the idea for a caller's bytes, and the last ones look at the held state between feeds. Passing
// false for thenSilence would leave an unfinished sequence held, so its bytes would give no key.
std::vector<int> Decode(const std::string& bytes, bool thenSilence = true) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  if (thenSilence) decoder.NoMoreBytes();
  std::vector<int> keys;
  while (decoder.HasKey()) keys.push_back(decoder.NextKey());
  return keys;
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
};

// GoogleTest finds this by argument lookup and shows the case by name, not as a dump of the
// struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeys, DecodeToKeyboardCodes) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys);
}

// Codes above 255 are keys without a character, with the scan code in the high byte: F1 is 0x3B00.
// A sequence the table lacks vanishes whole, so ESC [ 2 4 ~ a leaves just 'a'. A byte that cannot
// continue a sequence ends it and still counts itself: ESC [ 1 CR z loses the first three bytes
// and gives 13, 'z'. When adding a case, remember that a hex escape takes in all hex digits after
// it, so "\x1b" followed directly by a letter from a to f needs a split literal.
INSTANTIATE_TEST_SUITE_P(
    Table, TerminalKeys,
    testing::Values(
        KeyCase{"Up", "\x1b[A", {key::kUp}}, KeyCase{"Down", "\x1b[B", {key::kDown}},
        KeyCase{"Right", "\x1b[C", {key::kRight}}, KeyCase{"Left", "\x1b[D", {key::kLeft}},
        KeyCase{"UpKeypad", "\x1bOA", {key::kUp}}, KeyCase{"DownKeypad", "\x1bOB", {key::kDown}},
        KeyCase{"RightKeypad", "\x1bOC", {key::kRight}},
        KeyCase{"LeftKeypad", "\x1bOD", {key::kLeft}},
        KeyCase{"CtrlUpIsUp", "\x1b[1;5A", {key::kUp}}, KeyCase{"HomeH", "\x1b[H", {key::kHome}},
        KeyCase{"HomeOne", "\x1b[1~", {key::kHome}}, KeyCase{"HomeKeypad", "\x1bOH", {key::kHome}},
        KeyCase{"HomeSeven", "\x1b[7~", {key::kHome}}, KeyCase{"F1", "\x1bOP", {0x3B00}},
        KeyCase{"F2", "\x1bOQ", {0x3C00}}, KeyCase{"F3", "\x1bOR", {key::kF3}},
        KeyCase{"F4", "\x1bOS", {key::kF4}}, KeyCase{"F1Tilde", "\x1b[11~", {0x3B00}},
        KeyCase{"F2Tilde", "\x1b[12~", {0x3C00}}, KeyCase{"F3Tilde", "\x1b[13~", {key::kF3}},
        KeyCase{"F4Tilde", "\x1b[14~", {key::kF4}}, KeyCase{"F5", "\x1b[15~", {key::kF5}},
        KeyCase{"F6", "\x1b[17~", {0x4000}}, KeyCase{"F7", "\x1b[18~", {key::kF7}},
        KeyCase{"F8", "\x1b[19~", {key::kF8}}, KeyCase{"F9", "\x1b[20~", {key::kF9}},
        KeyCase{"F10", "\x1b[21~", {key::kF10}}, KeyCase{"LinuxConsoleF1", "\x1b[[A", {0x3B00}},
        KeyCase{"LinuxConsoleF5", "\x1b[[E", {key::kF5}}, KeyCase{"AltX", "\x1bx", {key::kAltX}},
        KeyCase{"AltShiftX", "\x1bX", {key::kAltX}}, KeyCase{"AltN", "\x1bn", {key::kAltN}},
        KeyCase{"AltShiftN", "\x1bN", {key::kAltN}}, KeyCase{"LoneEsc", "\x1b", {key::kEsc}},
        KeyCase{"EscEsc", "\x1b\x1b", {key::kEsc, key::kEsc}},
        KeyCase{"EscThenLetter", "\x1bq", {key::kEsc, 'q'}},
        KeyCase{"DeleteIsBackspace", "\x7f", {8}}, KeyCase{"Backspace", "\b", {8}},
        KeyCase{"Enter", "\r", {13}}, KeyCase{"PlainText", "Hi 3", {'H', 'i', ' ', '3'}},
        KeyCase{"HighByte", "\xe9", {0xe9}}, KeyCase{"UnknownSequenceDropped", "\x1b[24~a", {'a'}},
        KeyCase{"EndKeyDropped", "\x1b[F", {}}, KeyCase{"ShiftF5IsF5", "\x1b[15;2~", {key::kF5}},
        KeyCase{"TildeWithoutNumberDropped", "\x1b[~a", {'a'}},
        KeyCase{"UnknownKeypadKeyDropped", "\x1bOZa", {'a'}},
        KeyCase{"UnknownConsoleKeyDropped", "\x1b[[Za", {'a'}},
        KeyCase{"KeysInARow", "a\x1b[Ab\x1bOPc", {'a', key::kUp, 'b', 0x3B00, 'c'}},
        KeyCase{"BrokenSequenceThenText", "\x1b[1\rz", {13, 'z'}},
        KeyCase{"UnfinishedSequenceDroppedOnSilence", "\x1b[1", {}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// A caller's bytes through the same table: no Alt keys, and nothing lost.
TEST(KeyDecoder, ACallerHasNoAltKeysAndLosesNoByte) {
  struct Case {
    std::string bytes;
    std::vector<int> keys;
  };
  // Where the default source turns ESC x into Alt-X and drops a broken ESC [ 1, the caller's
  // source hands the held bytes out as keys of their own. DEL still becomes 8 after an ESC.
  const Case cases[] = {
      {"\x1bx\x1bN", {key::kEsc, 'x', key::kEsc, 'N'}},
      {"\x1b\x7f", {key::kEsc, 8}},
      {"\x1b[A\x1b[11~", {key::kUp, key::kF1}},
      {"\x1b[24~", {}},  // a whole sequence the table lacks is still dropped
      {"\x1b[1\rz", {key::kEsc, '[', '1', 13, 'z'}},
      {"\x1b[1", {key::kEsc, '[', '1'}},
      {"\x1b\x1b", {key::kEsc, key::kEsc}},
  };
  for (const Case& k : cases) {
    // A new decoder for each case, so that no held bytes or unread keys reach the next one.
    KeyDecoder decoder(KeySource::kCaller);
    decoder.Feed(k.bytes);
    decoder.NoMoreBytes();
    std::vector<int> keys;
    while (decoder.HasKey()) keys.push_back(decoder.NextKey());
    EXPECT_EQ(keys, k.keys) << testing::PrintToString(k.bytes);
  }
}

TEST(KeyDecoder, EscWaitsForWhatFollows) {
  KeyDecoder decoder;
  decoder.Feed(0x1b);
  // ESC may be the key itself or the start of a sequence, so it is held: no key yet, but
  // Incomplete tells the reader that silence must settle it.
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.Incomplete());
  decoder.Feed('[');
  decoder.Feed('B');
  EXPECT_FALSE(decoder.Incomplete());
  EXPECT_EQ(decoder.NextKey(), key::kDown);
  // With the queue empty NextKey returns -1, which also shows that the ESC gave no key besides
  // Down.
  EXPECT_EQ(decoder.NextKey(), -1);
}

TEST(KeyDecoder, SilenceAfterEscGivesTheEscKey) {
  KeyDecoder decoder;
  decoder.Feed(0x1b);
  // Silence is what turns the held byte into a key; without this call the decoder would go on
  // waiting.
  decoder.NoMoreBytes();
  EXPECT_FALSE(decoder.Incomplete());
  EXPECT_EQ(decoder.NextKey(), key::kEsc);
}

TEST(KeyDecoder, SilenceWithNothingHeldChangesNothing) {
  KeyDecoder decoder;
  decoder.Feed('a');
  // With nothing held this must neither add an Esc nor disturb the 'a' already queued.
  decoder.NoMoreBytes();
  EXPECT_EQ(decoder.NextKey(), 'a');
  EXPECT_FALSE(decoder.HasKey());
}

}  // namespace
