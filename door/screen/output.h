// Output to both screens, the local console while its display is on and the caller when the
// call is not local: DoorPrint, new lines, the clear screen and their colour sequences.
#pragma once

#include <string>
#include <string_view>

struct AnsiPieces {
  std::string foreground;  // ESC "[1;31;"
  std::string background;  // "40m"
};
AnsiPieces AnsiColour(int fg, int bg);
// The 10-character colour sequence of (fg, bg), made blinking when asked (doubled for a
// bright foreground).
std::string ColourSequence(int fg, int bg, bool blink);

// Writes a text at the door's cursor (or at row, col) in colour on both screens. caseMode 1
// upper-cases it, -1 lower-cases it; given as a string, the text gets the conversion stored
// back into it.
void DoorPrint(std::string& text, int fg, int bg, int blink = 0, int beep = 0, int row = 0,
               int col = 0, int newLine = 0, int centre = 0, int caseMode = 0, int colourCodes = 0);
void DoorPrint(std::string_view text, int fg, int bg, int blink = 0, int beep = 0, int row = 0,
               int col = 0, int newLine = 0, int centre = 0, int caseMode = 0, int colourCodes = 0);

void DoorNewLine(int count);

// Clears the screen; the background is folded into 0-7 and the folded value stored back.
void DoorCls(int& bg);
inline void DoorCls(int&& bg) {
  DoorCls(bg);
}

