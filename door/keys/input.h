// The door's input loop: one key or a line from the caller and the local keyboard, with the
// background duties run on every pass.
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
