// Saving the caller's screen from the screen copies and repainting it through DoorPrint, run
// by run of one colour.

#include "door/screen/screen_save.h"

#include <string>

#include "door/screen/banner_font.h"
#include "door/screen/caller_screen.h"
#include "door/screen/output.h"
#include "door/state/program_state.h"
#include "platform/machine.h"

namespace {

struct Colours {
  int fg = 7;
  int bg = 0;
  int blink = 0;
  bool operator==(const Colours&) const = default;
};

Colours ColoursOf(const Cell& cell) {
  Colours colours;
  UnpackAttribute(cell.attr, colours.fg, colours.bg);
  if (colours.fg > 15) {
    colours.fg -= 16;
    colours.blink = 1;
  }
  return colours;
}

}  // namespace

// A remote caller's screen is kept from what was sent, which also holds while the sysop's
// local display is off and the local screen is blank.
SavedScreen SaveScreen(int /*page*/, int /*fast*/) {
  if (Caller().localMode == 0) return CallerScreen().Cells();
  return TheMachine().Console().Screen().Cells();
}

void RepaintScreen(const SavedScreen& buffer) {
  DoorCls(0);
  std::string run;
  Colours previous = ColoursOf(buffer[0]);
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = buffer[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)];
      const Colours colours = ColoursOf(cell);
      if (colours == previous) {
        run += static_cast<char>(cell.ch);
      } else {
        DoorPrint(run, previous.fg, previous.bg, previous.blink);
        DoorPrint(std::string(1, static_cast<char>(cell.ch)), colours.fg, colours.bg,
                  colours.blink);
        run.clear();
      }
      previous = colours;
    }
    DoorPrint(run, previous.fg, previous.bg, previous.blink, 0, 0, 0, row < 23 ? 1 : 0);
    run.clear();
  }
}
