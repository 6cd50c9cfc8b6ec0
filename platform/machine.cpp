// The installed machine, and the small helpers of the clock's readings.

#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>

namespace {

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

void InstallMachine(Machine* machine) {
  Installed() = machine;
}

double SecondsOfDay(const LocalTime& t) {
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.microsecond / 1e6;
}

int MinuteOfDay(const LocalTime& t) {
  return t.hour * 60 + t.minute;
}

std::string HoursAndMinutes(const LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", t.hour % 100, t.minute % 100);
  return text;
}
