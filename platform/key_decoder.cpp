// The terminal's key sequences as one table, and the byte-by-byte reading that finds them; kept
// apart from the real machine so that every sequence is tested without a terminal.

#include "platform/key_decoder.h"

#include <array>
#include <string_view>

#include "platform/machine.h"

namespace {

constexpr unsigned char kEscByte = 27;
constexpr size_t kLongestSequence = 16;

struct KeySequence {
  std::string_view bytes;  // what follows the Esc
  int code;
};

// Every sequence the decoder knows. A CSI sequence (ESC [ ...) is looked up as "[" and its final
// byte, or, ending in "~", as "[", its first parameter and "~": further parameters (the
// modifiers of ESC [ 1 ; 5 A) give the plain key.
// clang-format off
constexpr auto kSequences = std::to_array<KeySequence>({
    {"[A", key::kUp},   {"[B", key::kDown}, {"[C", key::kRight}, {"[D", key::kLeft},
    {"[H", key::kHome}, {"[1~", key::kHome}, {"[7~", key::kHome},
    // The application keypad: cursor keys, Home and F1-F4.
    {"OA", key::kUp},   {"OB", key::kDown}, {"OC", key::kRight}, {"OD", key::kLeft},
    {"OH", key::kHome}, {"OP", key::kF1},   {"OQ", key::kF2},    {"OR", key::kF3},
    {"OS", key::kF4},
    // F1-F5 of the Linux console.
    {"[[A", key::kF1},  {"[[B", key::kF2},  {"[[C", key::kF3},   {"[[D", key::kF4},
    {"[[E", key::kF5},
    // F1-F10 of the VT220 family.
    {"[11~", key::kF1}, {"[12~", key::kF2}, {"[13~", key::kF3},  {"[14~", key::kF4},
    {"[15~", key::kF5}, {"[17~", key::kF6}, {"[18~", key::kF7},  {"[19~", key::kF8},
    {"[20~", key::kF9}, {"[21~", key::kF10},
    // Alt and a letter: Esc, then the letter in either case.
    {"x", key::kAltX},  {"X", key::kAltX},  {"n", key::kAltN},   {"N", key::kAltN},
});
// clang-format on

// The code of a sequence; -1 when the table does not hold it.
int SequenceKey(std::string_view bytes) {
  for (const KeySequence& sequence : kSequences) {
    if (sequence.bytes == bytes) return sequence.code;
  }
  return -1;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (const char c : bytes) Feed(static_cast<unsigned char>(c));
}

void KeyDecoder::Feed(unsigned char byte) {
  if (pending_.empty()) {
    Restart(byte);
    return;
  }
  const char ch = static_cast<char>(byte);
  if (pending_.size() == 1) {  // after a lone Esc
    if (ch == '[' || ch == 'O') {
      pending_ += ch;
      return;
    }
    pending_.clear();
    const int code = SequenceKey(std::string_view(&ch, 1));
    if (code >= 0) {
      keys_.push_back(code);
      return;
    }
    keys_.push_back(key::kEsc);  // an Esc that began nothing, then the key after it
    Restart(byte);
    return;
  }
  if (byte < 0x20 || byte > 0x7E) {  // not part of any sequence: drop what was held
    pending_.clear();
    Restart(byte);
    return;
  }
  // ESC O and ESC [ [ take one more byte and end.
  if (pending_[1] == 'O' || pending_ == "\x1b[[") {
    pending_ += ch;
    Finish(pending_.substr(1));
    return;
  }
  if (pending_ == "\x1b[" && ch == '[') {
    pending_ += ch;
    return;
  }
  if (byte >= 0x40) {
    const std::string params = pending_.substr(2);
    Finish(ch == '~' ? "[" + params.substr(0, params.find(';')) + "~" : "[" + std::string(1, ch));
    return;
  }
  if (pending_.size() < kLongestSequence) pending_ += ch;
}

void KeyDecoder::Finish(const std::string& sequence) {
  pending_.clear();
  const int code = SequenceKey(sequence);
  if (code >= 0) keys_.push_back(code);
}

void KeyDecoder::Restart(unsigned char byte) {
  if (byte == kEscByte) {
    pending_.assign(1, static_cast<char>(byte));
  } else if (byte == 127) {
    keys_.push_back(8);  // a terminal's backspace key
  } else {
    keys_.push_back(byte);
  }
}

void KeyDecoder::NoMoreBytes() {
  if (pending_.size() == 1) keys_.push_back(key::kEsc);
  pending_.clear();
}

int KeyDecoder::NextKey() {
  if (keys_.empty()) return -1;
  const int code = keys_.front();
  keys_.pop_front();
  return code;
}
