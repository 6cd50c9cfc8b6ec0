// The decoder of the local terminal's key sequences, a byte at a time.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/escape_scanner.h"

// Whose keys a decoder reads. The sysop's keyboard has the Alt keys (Esc and a letter) and
// drops a sequence it cannot finish. A caller has no Alt keys, and a caller's bytes are never
// lost: an Esc that begins no sequence is Esc and what follows it is itself, and a sequence
// left unfinished is its bytes, one key each.
enum class KeySource { kKeyboard, kCaller };

// Turns the bytes a terminal sends for its keys into the keyboard's codes: character codes (127,
// a terminal's backspace key, as 8), and the extended codes of namespace key for arrows, Home,
// F1-F10, Alt-X and Alt-N. A lone Esc can only be told from the start of a sequence by time: the
// reader calls NoMoreBytes when nothing followed it for a moment.
class KeyDecoder {
 public:
  explicit KeyDecoder(KeySource source = KeySource::kKeyboard) : source_(source) {}

  void Feed(unsigned char byte);
  void Feed(std::string_view bytes);
  void NoMoreBytes();

  [[nodiscard]] bool HasKey() const { return !keys_.empty(); }
  int NextKey();  // -1 when none is ready
  [[nodiscard]] bool Incomplete() const {
    return scanner_.InSequence();
  }  // part of a sequence is held

 private:
  void Finish();
  void Unfinished();
  void Key(unsigned char byte);

  KeySource source_;
  EscapeScanner scanner_{EscapeGrammar::kKeys};
  std::string pending_;  // the sequence so far, from its Esc
  std::deque<int> keys_;
};
