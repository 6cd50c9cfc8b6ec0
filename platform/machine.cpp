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
