#include "door/time_check.h"

#include <cstdlib>

// Placeholder until the time checks are built.
void TimeRefresh() {}
void TimeCheck(int32_t& /*lastKeyClock*/) {}
void CarrierLost() { std::abort(); }
int32_t SecondsSince(int32_t from, int32_t to) {
  const int32_t d = to - from;
  return d < 0 ? d + 86400 : d;
}
