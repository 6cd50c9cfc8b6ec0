// UTF-8 out through the CP437 converter, the form feed kept a control; UTF-8 in, a character
// at a time, back to its CP437 code.

#include "serial/utf8_terminal.h"

namespace {

constexpr char kFormFeed = '\f';

// The length of the UTF-8 character a byte begins; 0 when it cannot begin one.
size_t CharacterLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string Utf8Terminal::Outgoing(std::string_view cp437) {
  std::string out;
  size_t from = 0;
  for (size_t at = cp437.find(kFormFeed); at != std::string_view::npos;
       at = cp437.find(kFormFeed, from)) {
    out += out_.Convert(cp437.substr(from, at - from));
    out += kFormFeed;
    from = at + 1;
  }
  return out + out_.Convert(cp437.substr(from));
}

int Utf8Terminal::Incoming(unsigned char byte) {
  const bool continuation = byte >= 0x80 && byte <= 0xBF;
  if (!continuation) {
    // A new character; one left incomplete is dropped.
    partial_.clear();
    length_ = CharacterLength(byte);
    if (length_ == 0) return -1;
  } else if (partial_.empty()) {
    return -1;  // a stray continuation
  }
  partial_ += static_cast<char>(byte);
  if (partial_.size() < length_) return -1;
  const int code = Cp437Code(partial_);
  const bool multibyte = partial_.size() > 1;
  partial_.clear();
  if (multibyte && code < 32) return -1;
  return code;
}

void Utf8Terminal::ResetInput() {
  partial_.clear();
  length_ = 0;
}
