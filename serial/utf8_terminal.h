// A caller's terminal that speaks UTF-8: the door's CP437 goes out as UTF-8 and what the caller
// types in UTF-8 comes in as CP437; pure byte work, kept apart from the kit.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp437.h"

class Utf8Terminal {
 public:
  // Without `lowGlyphs` the low codes (suits, arrows) go as their bytes, for a path that shows
  // them so (a board that decodes UTF-8 for a CP437 terminal).
  explicit Utf8Terminal(bool lowGlyphs = true) : out_(lowGlyphs) {}

  // Every code as its glyph, the low ones (suits, arrows) included unless they go as bytes.
  // Escape sequences and the controls the door means as controls (CR, LF, BS, BEL, ESC, and the
  // form feed that clears a caller without ANSI) pass unchanged; NUL, a terminal's filler, is
  // dropped.
  std::string Outgoing(std::string_view cp437);
  // One byte from the caller: the CP437 code of the character it completes, or -1 while a
  // character is incomplete, for a malformed one, and for one CP437 lacks. A character whose
  // code would act as a control (the suits, the arrows) is dropped too: it is not what the
  // caller meant by typing it.
  int Incoming(unsigned char byte);
  void ResetInput();

 private:
  Cp437ToUtf8 out_;
  std::string partial_;
  size_t length_ = 0;  // bytes of the character begun in partial_
};
