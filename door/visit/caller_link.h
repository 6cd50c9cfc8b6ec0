// The caller's link: opened at the start, refreshed while the caller idles, and the sysop told
// when it is lost.
#pragma once

// Opens the caller's link as the command line asks, at the start and on the refresh: FOSSIL
// mode, which ends the visit when no driver answers, or UART mode with the IRQ.
void OpenCallerPort();

// Closes and reopens the port during an idle wait, to wake a modem or driver that has gone
// quiet; a carrier found gone afterwards (or a link that no longer opens) ends the visit.
void RefreshPort();

// What the sysop sees of a lost carrier, before the exit: the local screen cleared and the
// notice, while the local display is on.
void ShowCarrierLost();
