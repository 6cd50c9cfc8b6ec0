// The machine seam: every door operation reaches the clock, the console, the keyboard and the
// shell through the one installed Machine.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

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

// The machine every door operation uses. The program installs the real one, tests a fake one.
Machine& TheMachine();
void InstallMachine(Machine* machine);

// Seconds since midnight of a reading, with its fraction.
double SecondsOfDay(const LocalTime& t);
// Minutes since midnight of a reading.
int MinuteOfDay(const LocalTime& t);
// A time of day as the door shows and writes it: HH:MM.
std::string HoursAndMinutes(const LocalTime& t);
