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
// in raw mode with rows 24-25 kept out of the scroll region; its destruction, and a fault
// (SIGSEGV, SIGABRT), restore the terminal. It sets its own signal handling, whatever the
// board had the door inherit: SIGHUP, SIGTERM, SIGINT and SIGQUIT are unblocked and recorded as
// a hang-up (Machine::HangupSignalled), SIGPIPE and SIGALRM are ignored.
std::unique_ptr<Machine> MakeRealMachine(const RealMachineOptions& options);
