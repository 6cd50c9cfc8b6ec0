// The sysop's local console, which the real and the fake machine share: the door's screen copy,
// and the same bytes mirrored to a terminal in the terminal's own encoding.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/screen.h"

// The door's screen copy, mirrored to a terminal when there is one. Bytes are CP437; the terminal
// gets them in its own encoding.
class LocalConsole {
 public:
  virtual ~LocalConsole() = default;

  // Bytes as the door sends them: ANSI sequences and controls interpreted.
  void Write(std::string_view bytes);
  // Bytes as glyphs at the cursor in the current attribute (no control meaning).
  void WriteGlyphs(std::string_view bytes);
  void GotoXY(int row, int column);
  void SetColour(int fg, int bg);       // fg 0-15 (+16 blink), bg 0-7
  void SetWindow(int top, int bottom);  // scroll region
  void ClearWindow();  // blanks the rows of the window in the current colour, cursor home
  void ShowCursor(bool on);
  // Sends the copy's scroll region, cursor and colour to the terminal again, after something
  // else (a command shell) used it.
  void Resync();
  // Sends what the terminal has been given since the last flush, in one write (the machine does
  // so before every wait).
  virtual void Flush() {}

  [[nodiscard]] int CursorRow() const { return screen_.CursorRow(); }
  [[nodiscard]] int CursorColumn() const { return screen_.CursorColumn(); }
  [[nodiscard]] const ScreenCopy& Screen() const { return screen_; }
  ScreenCopy& Screen() { return screen_; }

 protected:
  // What reaches the terminal, already in its encoding (held back until the next Flush);
  // nothing when there is no terminal.
  virtual void Emit(std::string_view bytes) = 0;
  [[nodiscard]] virtual bool Utf8() const { return true; }

 private:
  ScreenCopy screen_;
  Cp437ToUtf8 utf8_;
};

// The SGR sequence that sets a PC attribute: ESC "[0;" then "1;" when bright, "5;" when
// blinking, and the ANSI foreground and background.
std::string AnsiAttribute(unsigned char attr);
