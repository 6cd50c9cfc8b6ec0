// The machine the programs run on: the local terminal in raw mode with its status rows, the
// real clock, the shell, and the signals.
#pragma once

#include <memory>

#include "platform/machine.h"

struct RealMachineOptions {
  // Standard input and output carry the caller (HINJO_PORT=stdio): no local console or
  // keyboard on them then.
  bool stdioIsCallerLink = false;
  // Where the local keyboard and console are looked for (tests give a pseudo-terminal).
  int keyboardFd = 0;
  int consoleFd = 1;
};

// The machine the program runs on. While it lives, the local terminal (when there is one) is
// in raw mode with rows 24-25 kept out of the scroll region; its destruction, and any fatal
// signal, restore the terminal. SIGPIPE is ignored; SIGHUP is recorded (see HangupSignalled).
std::unique_ptr<Machine> MakeRealMachine(const RealMachineOptions& options);

// True once SIGHUP has arrived: the caller's terminal went away.
bool HangupSignalled();
