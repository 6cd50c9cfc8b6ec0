// The local-only messages, written straight to the console and never to the caller.

#include "door/screen/local_screen.h"

#include "door/screen/banner_font.h"
#include "platform/machine.h"

// Only the current window is cleared, so a caller that wants the whole screen sets the window
// first.
void LocalClear() {
  LocalConsole& console = TheMachine().Console();
  console.SetColour(7, 0);
  console.ClearWindow();
}

void LocalBeep() {
  TheMachine().Console().Write("\a");
}

void LocalPrintAt(int row, int col, std::string_view text, int fg, int bg) {
  LocalConsole& console = TheMachine().Console();
  console.GotoXY(row, col);
  console.SetColour(fg, bg);
  console.Write(text);
  // Leaves colour 15 on 0 behind, so a later LocalLine, which sets no colour itself, does not
  // inherit this message's colours.
  console.SetColour(15, 0);
}

void BlankLocalDisplay() {
  LocalConsole& console = TheMachine().Console();
  // The status bars leave the window at rows 1 to 23; without widening it, LocalClear would leave
  // rows 24 and 25 standing.
  console.SetWindow(1, 25);
  LocalClear();
  console.GotoXY(1, 1);
  console.ShowCursor(false);
}

void ErrorBanner() {
  BigBanner("ERROR!", "#", 8, 20, 207);
}

void LocalLine(std::string_view text) {
  LocalConsole& console = TheMachine().Console();
  console.Write(text);
  console.Write("\r\n");
}
