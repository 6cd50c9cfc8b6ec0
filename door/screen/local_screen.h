// What only the sysop sees: notices before the caller's link is open, the error screens, and
// the blank screen of a local display turned off.
#pragma once

#include <string_view>

void LocalClear();
void LocalBeep();
void LocalPrintAt(int row, int col, std::string_view text, int fg, int bg);
void LocalLine(std::string_view text);  // the text and a line end at the cursor
// The whole local screen blank and the cursor hidden, as the sysop sees it with the local
// display turned off.
void BlankLocalDisplay();
// The big "ERROR!" over the door's error screens.
void ErrorBanner();
