// The installed machine, the waits that send what is held back first, the caller's link as the
// machine watches it, and the small helpers of the clock's readings.

#include "platform/machine.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// A static inside a function is set up on first use, so a machine can be installed during static
// initialisation in whatever order that runs.
Machine*& Installed() {
  static Machine* machine = nullptr;
  return machine;
}

}  // namespace

Machine& TheMachine() {
  Machine* machine = Installed();
  if (machine == nullptr) {
    std::fputs("tandral: no machine installed\n", stderr);
    std::abort();
  }
  return *machine;
}

// Keeps the bare pointer and deletes nothing: the machine must outlive its use, and after a null
// the next TheMachine aborts.
void InstallMachine(Machine* machine) {
  Installed() = machine;
}

void Machine::WaitForInput(int ms, int fd) {
  SendHeldOutput();
  ++waits_;
  AwaitInput(ms, fd, true);
}

void Machine::WaitForCaller(int ms, int fd) {
  SendHeldOutput();
  ++waits_;
  AwaitInput(ms, fd, false);
}

void Machine::Sleep(int ms) {
  SendHeldOutput();
  ++waits_;
  Pause(ms);
}

void Machine::RunShell() {
  SendHeldOutput();
  ++waits_;
  Shell();
}

// Alone among the waits it does not send held output first: it serves a write that is already
// stuck.
bool Machine::WaitForRoom(int fd, int ms) {
  ++waits_;
  return AwaitRoom(fd, ms);
}

void Machine::SendHeldOutput() {
  // A failed send only marks the link lost; the console is still flushed.
  if (held_ != nullptr && !held_->SendHeld()) linkLost_ = true;
  Console().Flush();
}

void Machine::AttachLink(HeldOutput* held, int in, int out) {
  held_ = held;
  linkIn_ = in;
  linkOut_ = out;
  linkLost_ = false;
}

void Machine::DetachLink(bool descriptorsStayOpen) {
  // Forgotten in both cases, so that later waits do not call a closed link. linkLost_ keeps its
  // value until the next AttachLink.
  held_ = nullptr;
  if (descriptorsStayOpen) return;
  linkIn_ = -1;
  linkOut_ = -1;
}

double SecondsOfDay(const LocalTime& t) {
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.microsecond / 1e6;
}

int MinuteOfDay(const LocalTime& t) {
  return t.hour * 60 + t.minute;
}

std::string HoursAndMinutes(const LocalTime& t) {
  std::array<char, 16> text{};
  // The remainders keep each field to two digits: 9:05 gives "09:05".
  std::snprintf(text.data(), text.size(), "%02d:%02d", t.hour % 100, t.minute % 100);
  return text.data();
}
