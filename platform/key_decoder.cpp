#include "platform/key_decoder.h"

#include "platform/machine.h"

namespace {

constexpr unsigned char kEscByte = 27;
constexpr size_t kLongestSequence = 16;

int CursorKey(char final) {
  switch (final) {
    case 'A':
      return key::kUp;
    case 'B':
      return key::kDown;
    case 'C':
      return key::kRight;
    case 'D':
      return key::kLeft;
    case 'H':
      return key::kHome;
    default:
      return -1;
  }
}

// ESC O P..S: F1-F4 of the application keypad.
int SingleShiftKey(char final) {
  if (final >= 'P' && final <= 'S') return key::kF1 + (final - 'P') * 0x100;
  return CursorKey(final);
}

// ESC [ n ~ keys.
int TildeKey(const std::string& number) {
  if (number == "1" || number == "7") return key::kHome;
  static constexpr struct {
    const char* number;
    int code;
  } kTilde[] = {{"11", key::kF1}, {"12", key::kF1 + 0x100}, {"13", key::kF3}, {"14", key::kF4},
                {"15", key::kF5}, {"17", key::kF5 + 0x100}, {"18", key::kF7}, {"19", key::kF8},
                {"20", key::kF9}, {"21", key::kF10}};
  for (const auto& entry : kTilde) {
    if (number == entry.number) return entry.code;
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
  if (pending_.size() == 1) {  // after a lone Esc
    switch (byte) {
      case '[':
      case 'O':
        pending_ += static_cast<char>(byte);
        return;
      case 'x':
      case 'X':
        pending_.clear();
        keys_.push_back(key::kAltX);
        return;
      case 'n':
      case 'N':
        pending_.clear();
        keys_.push_back(key::kAltN);
        return;
      default:
        pending_.clear();
        keys_.push_back(key::kEsc);
        Restart(byte);
        return;
    }
  }
  if (byte < 0x20 || byte > 0x7E) {  // not part of any sequence: drop what was held
    pending_.clear();
    Restart(byte);
    return;
  }
  if (pending_[1] == 'O') {
    pending_.clear();
    const int code = SingleShiftKey(static_cast<char>(byte));
    if (code >= 0) keys_.push_back(code);
    return;
  }
  // ESC [ [ A..E: F1-F5 of the Linux console.
  if (pending_ == "\x1b[[") {
    pending_.clear();
    if (byte >= 'A' && byte <= 'E') keys_.push_back(key::kF1 + (byte - 'A') * 0x100);
    return;
  }
  if (pending_ == "\x1b[" && byte == '[') {
    pending_ += '[';
    return;
  }
  if (byte >= 0x40) {
    Finish(static_cast<char>(byte));
    return;
  }
  if (pending_.size() < kLongestSequence) pending_ += static_cast<char>(byte);
}

void KeyDecoder::Finish(char final) {
  const std::string params = pending_.substr(2);
  pending_.clear();
  int code = -1;
  if (final == '~') {
    code = TildeKey(params.substr(0, params.find(';')));
  } else {
    code = CursorKey(final);  // modifiers (ESC [ 1 ; 5 A) give the plain key
  }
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
