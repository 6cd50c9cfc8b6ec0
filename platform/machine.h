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

// What the caller's link holds back until the door waits: the machine sends it, in one write,
// at the start of every wait.
class HeldOutput {
 public:
  // False when the caller turned out to be gone.
  virtual bool SendHeld() = 0;

 protected:
  ~HeldOutput() = default;
};

// Each wait first sends what the caller's link and then the console hold back, so that a reply
// leaves in one write on each, and returns at once when the caller is gone.
class Machine {
 public:
  virtual ~Machine() = default;

  virtual LocalTime Now() = 0;
  // Sleeps until a local key or a byte on `fd` (when fd >= 0) is waiting, or `ms` have passed;
  // ends early when the caller goes.
  void WaitForInput(int ms, int fd);
  // The same wait for the caller alone: a key waiting at the console does not end it, so a
  // sysop's key cannot cut short a wait for the caller's answer.
  void WaitForCaller(int ms, int fd);
  // Sleeps `ms` without looking at any input; ends early when the caller goes.
  void Sleep(int ms);
  // Runs the sysop's command shell on the local terminal in cooked mode and waits for it to end,
  // whatever the caller does meanwhile: the shell is the sysop's.
  void RunShell();
  // For a write the caller does not take: sleeps until `fd` has room or `ms` have passed. False
  // when the caller went meanwhile (or was gone already).
  bool WaitForRoom(int fd, int ms);
  // Sends what the link and the console hold back, without waiting.
  void SendHeldOutput();
  // Waits so far: what a link knows of its input holds until the next one.
  [[nodiscard]] unsigned long WaitCount() const { return waits_; }

  // The caller's link while it is open: what it holds back, sent before every wait, and its
  // descriptors (-1 for none), whose hang-up ends every wait. Attaching forgets what the last
  // link reported.
  void AttachLink(HeldOutput* held, int in, int out);
  // The link is closed; its descriptors stay watched when they stay open (inherited ones).
  void DetachLink(bool descriptorsStayOpen);
  // The link found its caller gone: the end of its input, a hang-up, a failed or stalled write,
  // DCD low.
  void LinkLost() { linkLost_ = true; }
  // The one answer to "is the caller still there?": no once the board's hang-up signal came,
  // a wait saw the link hang up, or the link reported its caller gone.
  bool CallerGone() { return linkLost_ || HangupSignalled(); }
  // True once the board has signalled that the call is over (SIGHUP, SIGTERM, SIGINT, SIGQUIT).
  virtual bool HangupSignalled() = 0;

  virtual bool KeyWaiting() = 0;
  // The next local key: a character code, or an extended code of namespace key; -1 when none.
  virtual int ReadKey() = 0;

  virtual LocalConsole& Console() = 0;
  // The descriptor of the sysop's terminal the console writes to; -1 for none.
  [[nodiscard]] virtual int ConsoleDescriptor() const { return -1; }
  // The caller's link's descriptors while they are watched; -1 for none.
  [[nodiscard]] int LinkIn() const { return linkIn_; }
  [[nodiscard]] int LinkOut() const { return linkOut_; }

  virtual int DosMajorVersion() = 0;
  virtual std::string Environment(std::string_view name) = 0;

 protected:
  // The waits themselves, the held output sent; each returns at once when the caller is gone.
  // `console`: a local key ends the wait too.
  virtual void AwaitInput(int ms, int fd, bool console) = 0;
  virtual void Pause(int ms) = 0;
  virtual void Shell() = 0;
  virtual bool AwaitRoom(int fd, int ms) = 0;
  // A link is attached, or its descriptors are still watched.
  [[nodiscard]] bool LinkWatched() const {
    return held_ != nullptr || linkIn_ >= 0 || linkOut_ >= 0;
  }

 private:
  HeldOutput* held_ = nullptr;
  int linkIn_ = -1;
  int linkOut_ = -1;
  bool linkLost_ = false;
  unsigned long waits_ = 0;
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
