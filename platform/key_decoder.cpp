// The terminal's key sequences as one table, and the byte-by-byte reading that finds them; kept
// apart from the real machine so that every sequence is tested without a terminal.

#include "platform/key_decoder.h"

#include <array>
#include <string_view>

#include "platform/machine.h"

namespace {

constexpr size_t kLongestSequence = 40;  // held to give back unfinished; the rest is noise

struct KeySequence {
  std::string_view bytes;  // what follows the Esc
  int code;
  bool keyboardOnly = false;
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
    {"x", key::kAltX, true}, {"X", key::kAltX, true}, {"n", key::kAltN, true},
    {"N", key::kAltN, true},
});
// clang-format on

// The code of a sequence; -1 when the table does not hold it for that source.
int SequenceKey(std::string_view bytes, KeySource source) {
  for (const KeySequence& sequence : kSequences) {
    if (sequence.keyboardOnly && source != KeySource::kKeyboard) continue;
    if (sequence.bytes == bytes) return sequence.code;
  }
  return -1;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (const char c : bytes) Feed(static_cast<unsigned char>(c));
}

void KeyDecoder::Feed(unsigned char byte) {
  const EscapeScanner::Step step = scanner_.Read(byte);
  if (step.broke) Unfinished();
  switch (step.read) {
    case EscapeRead::kText:
      Key(byte);
      return;
    case EscapeRead::kBegin:
      pending_.assign(1, static_cast<char>(byte));
      return;
    case EscapeRead::kInside:
      if (pending_.size() < kLongestSequence) pending_ += static_cast<char>(byte);
      return;
    case EscapeRead::kEnd:
      pending_.clear();
      Finish();
      return;
  }
}

// A CSI ending in "~" is looked up by its first parameter, any other sequence by its final byte.
void KeyDecoder::Finish() {
  const std::string_view introducer = scanner_.Introducer();
  const char final = static_cast<char>(scanner_.Final());
  if (introducer.empty()) {
    const int code = SequenceKey(std::string_view(&final, 1), source_);
    if (code >= 0) {
      keys_.push_back(code);
      return;
    }
    keys_.push_back(key::kEsc);  // an Esc that began nothing, then the key after it
    Key(scanner_.Final());
    return;
  }
  std::string name(introducer);
  if (introducer == "[" && final == '~') {
    const std::string_view parameters = scanner_.Parameters();
    name += parameters.substr(0, parameters.find(';'));
  }
  name += final;
  const int code = SequenceKey(name, source_);
  if (code >= 0) keys_.push_back(code);
}

// A sequence that ended unfinished: a lone Esc is the Esc key. What followed it is dropped on
// the keyboard and a caller's keys as they came.
void KeyDecoder::Unfinished() {
  if (source_ == KeySource::kCaller && !pending_.empty()) {
    keys_.push_back(key::kEsc);
    for (const char c : std::string_view(pending_).substr(1)) Key(static_cast<unsigned char>(c));
  } else if (pending_.size() == 1) {
    keys_.push_back(key::kEsc);
  }
  pending_.clear();
}

void KeyDecoder::Key(unsigned char byte) {
  keys_.push_back(byte == 127 ? 8 : byte);  // 127: a terminal's backspace key
}

void KeyDecoder::NoMoreBytes() {
  if (scanner_.InSequence()) Unfinished();
  scanner_.Reset();
}

int KeyDecoder::NextKey() {
  if (keys_.empty()) return -1;
  const int code = keys_.front();
  keys_.pop_front();
  return code;
}
