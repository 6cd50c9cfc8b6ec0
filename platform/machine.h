#pragma once

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/screen.h"

struct LocalTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;
};

// Extended key codes of the local keyboard: scan code times 256.
namespace key {
constexpr int kEsc = 27;
constexpr int kUp = 0x4800;
constexpr int kDown = 0x5000;
constexpr int kLeft = 0x4B00;
constexpr int kRight = 0x4D00;
constexpr int kHome = 0x4700;
constexpr int kF1 = 0x3B00;
constexpr int kF2 = 0x3C00;
constexpr int kF3 = 0x3D00;
constexpr int kF4 = 0x3E00;
constexpr int kF5 = 0x3F00;
constexpr int kF6 = 0x4000;
constexpr int kF7 = 0x4100;
constexpr int kF8 = 0x4200;
constexpr int kF9 = 0x4300;
constexpr int kF10 = 0x4400;
constexpr int kAltX = 0x2D00;
constexpr int kAltN = 0x3100;
}  // namespace key

// The sysop's local console: the door's screen copy, mirrored to a terminal when there is one.
// Bytes are CP437; the terminal gets them in its own encoding.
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

  int CursorRow() const { return screen_.CursorRow(); }
  int CursorColumn() const { return screen_.CursorColumn(); }
  const ScreenCopy& Screen() const { return screen_; }
  ScreenCopy& Screen() { return screen_; }

 protected:
  // What reaches the terminal, already in its encoding; nothing when there is no terminal.
  virtual void Emit(std::string_view bytes) = 0;
  virtual bool Utf8() const { return true; }

 private:
  ScreenCopy screen_;
  Cp437ToUtf8 utf8_;
};

class Machine {
 public:
  virtual ~Machine() = default;

  virtual LocalTime Now() = 0;
  // Sleeps until a local key or a byte on `fd` (when fd >= 0) is waiting, or `ms` have passed.
  // Both waits end early, and later ones at once, after a hang-up signal.
  virtual void WaitForInput(int ms, int fd) = 0;
  // Sleeps `ms` without looking at any input.
  virtual void Sleep(int ms) = 0;
  // True once the board has signalled that the call is over (SIGHUP, SIGTERM, SIGINT, SIGQUIT).
  virtual bool HangupSignalled() = 0;

  virtual bool KeyWaiting() = 0;
  // The next local key: a character code, or an extended code of namespace key; -1 when none.
  virtual int ReadKey() = 0;

  virtual LocalConsole& Console() = 0;

  // Runs the sysop's command shell on the local terminal in cooked mode and waits for it.
  virtual void RunShell() = 0;
  virtual int DosMajorVersion() = 0;
  virtual std::string Environment(std::string_view name) = 0;
};

// The SGR sequence that sets a PC attribute: ESC "[0;" then "1;" when bright, "5;" when
// blinking, and the ANSI foreground and background.
std::string AnsiAttribute(unsigned char attr);

// The machine every door operation uses. The program installs the real one, tests a fake one.
Machine& TheMachine();
void InstallMachine(Machine* machine);

// Seconds since midnight of a reading, with its fraction.
double SecondsOfDay(const LocalTime& t);
