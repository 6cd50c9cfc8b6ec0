// Saving and repainting the caller's screen through DoorPrint, the attribute packing, and the
// big banner on the local console.

#include "door/screen/screen_save.h"

#include <string>

#include "door/screen/banner_font.h"
#include "door/screen/caller_screen.h"
#include "door/screen/file_display.h"
#include "door/screen/output.h"
#include "door/visit/program_state.h"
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

CallerView SaveCallerView() {
  const CallerRecord& c = Caller();
  return {SaveScreen(0, 1), c.cursorRow, c.cursorColumn, c.inputText};
}

void ResumeCallerView(const CallerView& view) {
  CallerRecord& c = Caller();
  PressEnter();
  RepaintScreen(view.screen);
  c.cursorRow = view.row;
  c.cursorColumn = view.column;
  DoorPrint("", 15, 0, 0, 0, view.row, view.column);
  c.inputText = view.typed;
}

int PackAttribute(int fg, int bg) {
  return (bg & 15) * 16 + (fg & 15) + ((fg & 16) != 0 ? 128 : 0);
}

void UnpackAttribute(int attribute, int& fg, int& bg) {
  fg = (attribute & 15) + ((attribute & 128) != 0 ? 16 : 0);
  bg = (attribute / 16) & 7;
}

void BigBanner(std::string_view text, std::string_view fill, int row, int col, int attribute) {
  const std::string block(1, fill.empty() ? '\xdb' : fill.front());
  int fg = 0;
  int bg = 0;
  UnpackAttribute(attribute, fg, bg);
  LocalConsole& console = TheMachine().Console();
  console.SetColour(fg, bg);
  for (size_t i = 0; i < text.size(); ++i) {
    const GlyphRows& glyph = BannerGlyph(static_cast<unsigned char>(text[i]));
    const int left = col + static_cast<int>(i) * 8;
    for (int line = 0; line < 8; ++line) {
      const int y = row + line;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = left + bit;
        if ((glyph[static_cast<size_t>(line)] & (0x80 >> bit)) == 0) continue;
        if (y < 1 || y > kScreenRows || x < 1 || x > kScreenColumns) continue;
        console.GotoXY(y, x);
        console.WriteGlyphs(block);
      }
    }
  }
  console.SetColour(15, 0);
}
