// The CP437 glyph table and the escape-aware converter to UTF-8, apart from the screen copy
// because the console and the caller's link both need them.

#include "platform/cp437.h"

#include <array>

namespace {

constexpr unsigned char kEsc = 27;

// clang-format off
constexpr std::array<std::string_view, 256> kCp437 = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0",
};
// clang-format on

}  // namespace

// An unsigned char cannot index past the 256 entries, and the view points at a literal, so it
// stays valid for good.
std::string_view Cp437Glyph(unsigned char ch) {
  return kCp437[ch];
}

std::string GlyphText(std::string_view cp437) {
  std::string text;
  for (const char ch : cp437) text += Cp437Glyph(static_cast<unsigned char>(ch));
  return text;
}

// One character without a code fails the whole text; empty text gives an empty string, not
// nullopt.
std::optional<std::string> Cp437OfGlyphs(std::string_view utf8) {
  std::string bytes;
  size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // The lead byte alone gives the length: "é" (C3 A9) takes 2 bytes and becomes 130, "♥" (E2 99
    // A5) takes 3 and becomes 3. A stray continuation byte also counts as 2, and matches no glyph.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // substr stops at the end of the text, so a character cut short arrives as a shorter piece and
    // is refused.
    const int code = Cp437Code(utf8.substr(at, length));
    if (code < 0) return std::nullopt;
    bytes += static_cast<char>(code);
    at += length;
  }
  return bytes;
}

int Cp437Code(std::string_view utf8) {
  // A single ASCII byte is answered here without the table, controls included, so a blank is
  // always 32 and never code 0.
  if (utf8.size() == 1) return static_cast<unsigned char>(utf8[0]) < 0x80 ? utf8[0] : -1;
  for (size_t code = 1; code < kCp437.size(); ++code) {
    if (kCp437[code] == utf8) return static_cast<int>(code);
  }
  return -1;
}

bool IsTextControl(unsigned char ch) {
  return ch == '\r' || ch == '\n' || ch == '\b' || ch == '\a' || ch == '\t';
}

// Leaves out 7 to 10, 12, 13 and 27; code 11 does count as a glyph.
bool IsLowGlyph(unsigned char ch) {
  return ((ch >= 1 && ch < 32) || ch == 127) && !IsTextControl(ch) && ch != '\f' && ch != kEsc;
}

// Takes the code as a glyph, never as a control: 27 is the left arrow here, not Esc.
char Cp437StandIn(unsigned char ch) {
  switch (ch) {
    case 3:
      return 'H';
    case 4:
      return 'D';
    case 5:
      return 'C';
    case 6:
      return 'S';
    case 16:
    case 26:
      return '>';
    case 17:
    case 27:
      return '<';
    case 24:
    case 30:
      return '^';
    case 25:
    case 31:
      return 'v';
    default:
      return (ch < 32 || ch == 127) ? '*' : static_cast<char>(ch);
  }
}

// The scanner keeps its state between calls, so the pieces of a stream must come in order through
// the same converter.
std::string Cp437ToUtf8::Convert(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) Step(static_cast<unsigned char>(c), out);
  return out;
}

void Cp437ToUtf8::Step(unsigned char byte, std::string& out) {
  const EscapeRead read = scanner_.Read(byte).read;
  // The byte that ends a lone Esc may be any code; from 128 on it can only go as its glyph,
  // or the terminal would get a broken UTF-8 character.
  const bool raw = read == EscapeRead::kText
                       ? IsTextControl(byte) || (!lowGlyphs_ && IsLowGlyph(byte))
                       : byte < 0x80;
  // Printable ASCII in text takes the table branch and comes out as itself. A NUL in text has a
  // blank in the table, which would move the terminal's cursor, so it is skipped.
  if (raw) {
    out += static_cast<char>(byte);
  } else if (byte != 0) {
    out += kCp437[byte];
  }
}
