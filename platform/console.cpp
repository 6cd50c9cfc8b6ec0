// The local console's operations as the bytes they send: one path into the screen copy and, in
// the terminal's encoding, out to the terminal.

#include "platform/console.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// PC colours keep blue in bit 0 and red in bit 2, ANSI the other way round, so the two bits swap:
// 1 (blue) becomes 4, 6 becomes 3, while 0, 2, 5 and 7 stay.
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Csi(int a, int b, char final) {
  return "\x1b[" + std::to_string(a) + ";" + std::to_string(b) + final;
}

}  // namespace

// The leading 0 clears bold and blink left by the colour before. Attribute 0x1E gives "0;1;33;44":
// bright, 6 mapped to 3, background 1 mapped to 4.
std::string AnsiAttribute(unsigned char attr) {
  std::string sgr = "\x1b[0;";
  if ((attr & 8) != 0) sgr += "1;";
  if ((attr & 128) != 0) sgr += "5;";
  sgr += "3" + std::to_string(kPcToAnsi[static_cast<size_t>(attr & 7)]) + ";4" +
         std::to_string(kPcToAnsi[static_cast<size_t>((attr >> 4) & 7)]) + "m";
  return sgr;
}

void LocalConsole::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  // The copy takes the raw CP437 bytes whatever the terminal's encoding.
  screen_.Feed(bytes);
  if (Utf8()) {
    const std::string converted = utf8_.Convert(bytes);
    if (!converted.empty()) Emit(converted);
  } else {
    Emit(bytes);
  }
}

// Goes round the stateful converter, which would read a 27 here as the start of a sequence.
void LocalConsole::WriteGlyphs(std::string_view bytes) {
  if (bytes.empty()) return;
  screen_.PutGlyphs(bytes);
  std::string shown;
  for (const char c : bytes) {
    const auto ch = static_cast<unsigned char>(c);
    if (Utf8()) {
      shown += Cp437Glyph(ch);
    } else {
      shown += Cp437StandIn(ch);
    }
  }
  Emit(shown);
}

void LocalConsole::GotoXY(int row, int column) {
  Write(Csi(std::clamp(row, 1, kScreenRows), std::clamp(column, 1, kScreenColumns), 'H'));
}

void LocalConsole::SetColour(int fg, int bg) {
  // Blink moves from bit 4 of fg to bit 7: fg 30 on bg 1 is 16 + 14 + 128 = 158.
  const int attr = (bg & 7) * 16 + (fg & 15) + ((fg & 16) != 0 ? 128 : 0);
  Write(AnsiAttribute(static_cast<unsigned char>(attr)));
}

void LocalConsole::SetWindow(int top, int bottom) {
  top = std::clamp(top, 1, kScreenRows);
  bottom = std::clamp(bottom, 1, kScreenRows);
  if (top >= bottom) return;
  // A terminal homes the cursor when the region changes; put it back where the door had it.
  const int row = screen_.CursorRow();
  const int column = screen_.CursorColumn();
  Write(Csi(top, bottom, 'r') + Csi(row, column, 'H'));
}

void LocalConsole::ClearWindow() {
  std::string clear;
  // Row by row, so that rows outside the window keep their text.
  for (int row = screen_.ScrollTop(); row <= screen_.ScrollBottom(); ++row) {
    clear += Csi(row, 1, 'H') + "\x1b[2K";
  }
  clear += Csi(screen_.ScrollTop(), 1, 'H');
  Write(clear);
}

void LocalConsole::ShowCursor(bool on) {
  Write(on ? "\x1b[?25h" : "\x1b[?25l");
}

void LocalConsole::Resync() {
  // Emit, not Write, as the copy already holds this state. The region goes first because setting
  // it homes the cursor.
  Emit(Csi(screen_.ScrollTop(), screen_.ScrollBottom(), 'r') +
       Csi(screen_.CursorRow(), screen_.CursorColumn(), 'H') + AnsiAttribute(screen_.Attribute()));
}
