// The door's clock: the time of day in seconds, the pauses, and the caller's minutes, read from
// the machine alone so that every room below the input can wait and count.
#pragma once

#include <cstdint>
#include <functional>

// Time of day in whole seconds.
int32_t ClockSeconds();

// Seconds from `from` to `to` on the clock of the day; a negative difference has a day added,
// so a wait that crosses midnight keeps counting.
int32_t SecondsSince(int32_t from, int32_t to);

// Waits n x 18 ticks of 1/18.2065 s, servicing nothing but the carrier: a caller who goes
// meanwhile ends the visit at once.
void DelaySeconds(int n);
// The same pause, ended early by a key at the console.
void DelaySecondsOrKey(int n);
// The length of that pause in milliseconds.
int DelayMilliseconds(int n);
// A pause of `ms` milliseconds, as DelaySeconds.
void PauseMilliseconds(int ms);
// Waits up to `ms` until `done` is true, asking it first and again each time a console key or a
// byte on `fd` (when fd >= 0) may have come; whether it was. A caller who goes meanwhile ends
// the wait and the visit, as in DelaySeconds.
bool WaitUntil(int ms, int fd, const std::function<bool()>& done);
// The same wait for the caller's bytes alone: a key at the console neither ends nor shortens it.
bool WaitForCallerUntil(int ms, int fd, const std::function<bool()>& done);

// The caller's minutes from the clock: in the door, online, and left after the sysop's changes.
void TimeRefresh();
