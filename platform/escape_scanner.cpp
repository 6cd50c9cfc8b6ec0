// The scanner's states: outside, after an Esc, inside a CSI, and the one byte that ends Esc O
// and Esc [ [.

#include "platform/escape_scanner.h"

namespace {

constexpr unsigned char kEsc = 27;

bool IsParameter(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

bool IsFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

EscapeScanner::Step EscapeScanner::Read(unsigned char byte) {
  const bool keys = grammar_ == EscapeGrammar::kKeys;
  switch (state_) {
    case State::kText:
      return Outside(byte, false);
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        // The view points at a string literal, so it stays valid however long the caller keeps it.
        introducer_ = "[";
        return {EscapeRead::kInside};
      }
      if (keys && byte == 'O') {
        state_ = State::kOneMore;
        introducer_ = "O";
        return {EscapeRead::kInside};
      }
      // The first Esc counts as unfinished and this one begins anew, so Esc Esc [ A gives the key
      // decoder an Esc key and then Up. The screen grammar takes the second Esc as the final byte
      // instead.
      if (keys && byte == kEsc) return Outside(byte, true);
      return End(byte);
    case State::kCsi:
      if (IsParameter(byte)) {
        // Bytes past the limit are still read as inside the sequence, so none of them turns up as
        // text.
        if (parameters_.size() < kEscapeParametersKept) parameters_ += static_cast<char>(byte);
        return {EscapeRead::kInside};
      }
      // This must come before IsFinal, because "[" is 0x5B and would otherwise end the sequence.
      if (keys && byte == '[' && parameters_.empty()) {
        state_ = State::kOneMore;
        introducer_ = "[[";
        return {EscapeRead::kInside};
      }
      if (IsFinal(byte)) return End(byte);
      return Outside(byte, true);
    case State::kOneMore:
      if (byte >= 0x20 && byte <= 0x7E) return End(byte);
      return Outside(byte, true);
  }
  return Outside(byte, false);
}

void EscapeScanner::Reset() {
  state_ = State::kText;
}

EscapeScanner::Step EscapeScanner::Outside(unsigned char byte, bool broke) {
  if (byte != kEsc) {
    state_ = State::kText;
    return {EscapeRead::kText, broke};
  }
  state_ = State::kEscape;
  introducer_ = "";
  // Cleared at the next Esc rather than in End, so that the finished sequence can still be read
  // after kEnd.
  parameters_.clear();
  final_ = 0;
  return {EscapeRead::kBegin, broke};
}

EscapeScanner::Step EscapeScanner::End(unsigned char byte) {
  state_ = State::kText;
  final_ = byte;
  return {EscapeRead::kEnd};
}
