// The door's input loop and its pauses: one key or a line from the caller and the local
// keyboard, with the background duties run on every pass.
#pragma once

#include <cstdint>
#include <string>

// Reads a line or a hot key from the caller and the local keyboard into Caller().inputText,
// running the door's background duties (time check, status refresh, carrier, sysop keys) on
// every pass. "-1" when the time-out ran out.
void DoorInput(int maxLen, int32_t timeout, int echoFg, int echoBg, int autoEnter,
               const std::string& prompt, int promptFg, int promptBg, int promptRow, int promptCol,
               int echo);

// 1: the modem's waiting bytes; 2: the local keyboard's; anything else: both, modem first.
void FlushInput(int which);

// Waits n x 18 ticks of 1/18.2065 s, servicing nothing.
void DelaySeconds(int n);
// The same pause, ended early by a key at the console.
void DelaySecondsOrKey(int n);

// Time of day in whole seconds.
int32_t ClockSeconds();
