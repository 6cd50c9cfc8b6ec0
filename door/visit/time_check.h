// The time check of every input pass: the inactivity and time limits, which end the visit, and
// the idle port refresh.
#pragma once

#include <cstdint>

// Ends the visit (a VisitEnd with the goodbye) when the caller has been idle past the limit or
// has under two minutes left; refreshes the port in the idle windows of a remote call.
void TimeCheck(int32_t& lastKeyClock);
