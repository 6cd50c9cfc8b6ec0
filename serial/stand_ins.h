// The stand-ins for a caller whose path drops the low codes: a plain character in the cell of
// each suit and arrow; pure byte work beside the UTF-8 terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/escape_scanner.h"

// CP437 to CP437 with every low code that the door means as a glyph (the suits, the arrows)
// replaced by its stand-in (Cp437StandIn), so that rows keep their columns where a board takes
// those codes for controls. Escape sequences and the controls pass unchanged; a sequence may be
// split between two writes.
class StandIns {
 public:
  std::string Outgoing(std::string_view cp437);

 private:
  EscapeScanner scanner_;
};
