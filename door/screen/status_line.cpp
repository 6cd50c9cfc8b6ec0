// The two bars of the local console, field by field at their columns, never past column 80.

#include "door/screen/status_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "door/state/clock.h"
#include "door/state/program_state.h"
#include "platform/machine.h"

namespace {

// Draws the two bars below the door's text, either the caller's status or the sysop's key help.
// StatusLine and HelpLine share the helpLineShown flag and bracket their drawing with OpenBar and
// CloseBar, which widen the console window to reach rows 24-25 and then narrow it again. Fields go
// through Put at fixed columns, or at the column an earlier Put returned. With the local display
// off nothing is drawn, but the flag still changes.
constexpr int kOnBar = 7;  // rows 24-25: black on grey
constexpr int kBarText = 0;

// Writes a field at a place of the bar; it never runs past column 80, so the bar cannot wrap
// or scroll the screen. Returns the column after it.
int Put(int row, int col, std::string_view text, int fg = kBarText, int bg = kOnBar) {
  if (col > kScreenColumns) return col;
  // Expects a column of 1 or more. At column 78 there is room for 3 characters and the rest is
  // cut.
  const int room = kScreenColumns - col + 1;
  const std::string_view shown = text.substr(0, static_cast<size_t>(room));
  LocalConsole& console = TheMachine().Console();
  console.GotoXY(row, col);
  console.SetColour(fg, bg);
  console.WriteGlyphs(shown);
  return col + static_cast<int>(shown.size());
}

void OpenBar() {
  LocalConsole& console = TheMachine().Console();
  console.ShowCursor(false);
  // The narrow window limits the clear to the bars; the full one set afterwards lets Put address
  // rows 24 and 25 by their screen numbers.
  console.SetWindow(24, 25);
  console.SetColour(kBarText, kOnBar);
  console.ClearWindow();
  console.SetWindow(1, 25);
}

void CloseBar() {
  const CallerRecord& c = Caller();
  LocalConsole& console = TheMachine().Console();
  // Without the return to rows 1-23, scrolling text would carry the bars along. The cursor goes
  // back to the place DoorPrint keeps.
  console.SetWindow(1, 23);
  console.SetColour(15, 0);
  console.GotoXY(c.cursorRow, c.cursorColumn);
  console.ShowCursor(true);
}

std::string NodeField() {
  std::string node = std::to_string(Caller().node);
  // Pads a one-digit node to two cells; a longer number is not cut, and the next field moves
  // right.
  if (node.size() < 2) node.resize(2, ' ');
  return node;
}

// Minutes at column 71 in three places, or at 70 when they need four.
void PutMinutes(int row, int minutes) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%3d", minutes);
  // Both forms end at column 73: 45 is padded to fill 71-73, and 1234 fills 70-73.
  Put(row, minutes > 999 ? 70 : 71, text.data());
}

std::string WithThousands(int value) {
  std::string digits = std::to_string(value);
  // Sets a single comma, so 1500 reads "1,500".
  if (digits.size() > 3) digits.insert(digits.size() - 3, ",");
  return digits;
}

std::string TimesOnText(int timesOn) {
  if (timesOn > 9) return WithThousands(timesOn);
  return (timesOn < 0 ? "" : " ") + std::to_string(timesOn) + " ";
}

// The speed and name field ends where the door's name still fits, two blanks after it,
// before the minutes online from column 70.
std::string WhoField(int from, const std::string& door) {
  const CallerRecord& c = Caller();
  std::string who = "(" + c.connectSpeed;
  if (c.localMode == 0 && c.errorCorrected != 0) who += "E";
  who += ") " + c.fullName;
  // With a 20-character door name and a start at column 3, 44 characters are left. A full field
  // then ends at column 46, the door takes 49-68, and the minutes stay clear.
  const int widest = 70 - 3 - static_cast<int>(door.size()) - from;
  return who.substr(0, static_cast<size_t>(std::max(widest, 0)));
}

void DrawStatus() {
  const CallerRecord& c = Caller();
  const int afterNode = Put(24, 1, NodeField(), 14, 4);
  const std::string door = c.doorName + c.doorVersion;
  const int afterName = Put(24, afterNode, WhoField(afterNode, door));
  // The door's name is centred unless the caller's field reaches past that column; then it moves
  // to two blanks after the field.
  int doorColumn = (79 - static_cast<int>(door.size())) / 2;
  if (afterName > doorColumn) doorColumn = afterName + 2;
  Put(24, doorColumn, door);
  PutMinutes(24, c.minutesOnline);
  if (VisitTakesExitRequest()) Put(24, 74, c.exitRequest, 16, kOnBar);
  Put(24, 75, std::string_view(c.callStartClock).substr(0, 5));

  Put(25, 1, c.ansiEnabled == -1 ? "G" : "A");
  Put(25, 3, "(" + c.lastCallDate + ")  ");
  Put(25, 15, "Sec(0)=" + std::to_string(c.securityLevel));
  const int afterTimes = Put(25, 27, "Times On=" + TimesOnText(c.timesOn));
  Put(25, afterTimes, "  Up:Dn=" + std::to_string(c.uploads) + ":" + std::to_string(c.downloads));
  // Drawn after the transfer counts, so it overwrites them if they reach column 60.
  Put(25, 60, "HOME=Help");
  PutMinutes(25, c.minutesLeftNow);
  Put(25, 75, HoursAndMinutes(TheMachine().Now()));
}

std::string HelpKeys() {
  // These are the CP437 arrows. The left one has the same code as ESC, so the text must be written
  // as glyphs, as Put does.
  constexpr std::string_view kUp = "\x18";
  constexpr std::string_view kDown = "\x19";
  constexpr std::string_view kRight = "\x1a";
  constexpr std::string_view kLeft = "\x1b";
  if (VisitTakesExitRequest()) {
    return "ALT-N = NEXT   ALT-X = DOS    " + std::string(kUp) + " = Time+   " +
           std::string(kDown) + " = Time-   " + std::string(kRight) + " = Level+   " +
           std::string(kLeft) + " = Level-";
  }
  return " " + std::string(kUp) + " = Add Time     " + std::string(kDown) +
         " = Subtract Time     " + std::string(kRight) + " = Add Level     " + std::string(kLeft) +
         " = Subtract Level ";
}

char Toggle(int16_t flag) {
  return flag == -1 ? 'Y' : 'N';
}

void DrawHelp() {
  const CallerRecord& c = Caller();
  const int afterNode = Put(24, 1, NodeField(), 14, 4);
  Put(24, afterNode, HelpKeys());
  std::string keys =
      "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat";
  // The indexes are the blanks between the brackets in the text above; rewording it means counting
  // them again.
  keys[11] = Toggle(c.printerOn);
  keys[23] = Toggle(c.pageOn);
  keys[46] = Toggle(c.alarmOn);
  Put(25, 1, keys);
}

}  // namespace

void StatusLine() {
  // The time is refreshed even with the display off, and before the minutes are drawn.
  TimeRefresh();
  CallerRecord& c = Caller();
  c.helpLineShown = 0;
  if (c.localDisplay != -1) return;
  OpenBar();
  DrawStatus();
  CloseBar();
}

void HelpLine() {
  CallerRecord& c = Caller();
  // A second call brings the status back. Code that wants the help redrawn, as the sysop's toggles
  // do, first sets the flag to 0.
  if (c.helpLineShown == 1) {
    c.helpLineShown = 0;
    if (c.localDisplay == -1) StatusLine();
    return;
  }
  c.helpLineShown = 1;
  if (c.localDisplay != -1) return;
  OpenBar();
  DrawHelp();
  CloseBar();
}
