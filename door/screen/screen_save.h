// The saved screen that a chat or a shell restores: taken from the screen copies, repainted
// through DoorPrint.
#pragma once

#include <array>

#include "platform/screen.h"

using SavedScreen = std::array<Cell, kScreenCells>;

// The local console's own copy of its screen; there is one page, and no snow to wait for.
SavedScreen SaveScreen(int page = 0, int fast = 1);
// Redraws rows 1-23 of a saved screen through DoorPrint, on both screens.
void RepaintScreen(const SavedScreen& buffer);
