// The caller's link: opened at the start with its carrier handler, refreshed while the caller
// idles, and lost.
#pragma once

// Opens the caller's link as the command line asks: FOSSIL mode, which ends the visit when no
// driver answers, or UART mode with the IRQ.
void OpenCallerPort();

// Opens the link at the start of the visit, with the carrier handler installed (the one place it
// is) and the carrier event armed.
void OpenCallerLink();

// Closes and reopens the port during an idle wait, to wake a modem or driver that has gone
// quiet; a carrier found gone afterwards ends the visit, otherwise the event is armed again.
void RefreshPort();

// The carrier is gone: the sysop is told, and the visit ends without the goodbye.
[[noreturn]] void CarrierLost();
