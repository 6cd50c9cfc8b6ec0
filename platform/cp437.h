// CP437, the door's character set, in UTF-8: the glyph of each code, and the converter that the
// local console uses on its way to a UTF-8 terminal; reusable wherever CP437 meets UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/escape_scanner.h"

// One code as its glyph in UTF-8, the low codes 1-31 (the card suits, the arrows) and 127 as
// glyphs too; NUL is a blank.
std::string_view Cp437Glyph(unsigned char ch);

// The code whose glyph a UTF-8 character is; -1 when CP437 has none. ASCII is itself.
int Cp437Code(std::string_view utf8);

// A name or other text without escape sequences, each code as its glyph (as a web page or a
// script reads it), and back: nullopt for text that is not UTF-8 of CP437's glyphs.
std::string GlyphText(std::string_view cp437);
std::optional<std::string> Cp437OfGlyphs(std::string_view utf8);

// CR, LF, BS, BEL and TAB: the codes that act as controls in the door's text.
bool IsTextControl(unsigned char ch);

// A low code (1-31, 127) that shows as a glyph where the door means it so: not a text control,
// the form feed or Esc.
bool IsLowGlyph(unsigned char ch);

// A plain ASCII character that reads well in the cell of a low code for a terminal or a path
// that cannot show the glyph: the suit's letter (H D C S), an arrow's likeness (^ v > <), "*"
// for the rest. Every other code is itself.
char Cp437StandIn(unsigned char ch);

// CP437 to UTF-8 for a terminal. Escape sequences and the text controls pass unchanged; every
// other code (the card suits 3-6, the arrows 24-27 when written as glyphs, the box characters)
// becomes its glyph, even the one that ends a stray Esc, so that what comes out is always valid
// UTF-8. NUL is dropped. A sequence may be split between two conversions. Without
// `lowGlyphs` the low codes go as they are, for a path that shows those bytes as glyphs itself.
class Cp437ToUtf8 {
 public:
  explicit Cp437ToUtf8(bool lowGlyphs = true) : lowGlyphs_(lowGlyphs) {}
  std::string Convert(std::string_view bytes);

 private:
  void Step(unsigned char byte, std::string& out);
  bool lowGlyphs_;
  EscapeScanner scanner_;
};
