// The saved screen that a chat or a shell restores, the attribute packing, and the big banner.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"

using SavedScreen = std::array<Cell, kScreenRows * kScreenColumns>;

// What a sysop's chat or shell puts aside and gives back: the caller's screen, the cursor, and
// the entry typed so far.
struct CallerView {
  SavedScreen screen;
  int16_t row;
  int16_t column;
  std::string typed;
};
CallerView SaveCallerView();
// Asks for Enter, then repaints the screen on both sides and puts the cursor and the entry back.
void ResumeCallerView(const CallerView& view);

// The local console's own copy of its screen; there is one page, and no snow to wait for.
SavedScreen SaveScreen(int page = 0, int fast = 1);
// Redraws rows 1-23 of a saved screen through DoorPrint, on both screens.
void RepaintScreen(const SavedScreen& buffer);
int PackAttribute(int fg, int bg);
void UnpackAttribute(int attribute, int& fg, int& bg);
// Draws text in the door's 8 x 8 letters made of `fill` (a full block when empty) on the local
// screen only; cells off the screen are skipped.
void BigBanner(std::string_view text, std::string_view fill, int row, int col, int attribute);
