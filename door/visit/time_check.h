// The caller's clock: minutes used and left, the inactivity and time limits, the idle port
// refresh and the lost carrier.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"

void TimeRefresh();
void TimeCheck(int32_t& lastKeyClock);
[[noreturn]] void CarrierLost();

// Seconds from `from` to `to` on the clock of the day; a negative difference has a day added,
// so a wait that crosses midnight keeps counting.
int32_t SecondsSince(int32_t from, int32_t to);
