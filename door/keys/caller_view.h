// What a sysop's chat or shell puts aside and gives back to the caller.
#pragma once

#include <cstdint>
#include <string>

#include "door/screen/screen_save.h"

// The caller's screen, the cursor, and the entry typed so far.
struct CallerView {
  SavedScreen screen;
  int16_t row;
  int16_t column;
  std::string typed;
};
CallerView SaveCallerView();
// Asks for Enter, then repaints the screen on both sides and puts the cursor and the entry back.
void ResumeCallerView(const CallerView& view);
