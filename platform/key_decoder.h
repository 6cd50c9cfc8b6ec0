// The decoder of the local terminal's key sequences, a byte at a time.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/escape_scanner.h"

// Turns the bytes a terminal sends for its keys into the keyboard's codes: character codes, and
// the extended codes of namespace key for arrows, Home, F1-F10, Alt-X and Alt-N. A lone Esc can
// only be told from the start of a sequence by time: the reader calls NoMoreBytes when nothing
// followed it for a moment.
class KeyDecoder {
 public:
  void Feed(unsigned char byte);
  void Feed(std::string_view bytes);
  void NoMoreBytes();

  bool HasKey() const { return !keys_.empty(); }
  int NextKey();                                             // -1 when none is ready
  bool Incomplete() const { return scanner_.InSequence(); }  // part of a sequence is held

 private:
  void Finish();
  void Unfinished();
  void Key(unsigned char byte);

  EscapeScanner scanner_{EscapeGrammar::kKeys};
  std::string pending_;  // the sequence so far, from its Esc
  std::deque<int> keys_;
};
