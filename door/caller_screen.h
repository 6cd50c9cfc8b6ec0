#pragma once

#include <string_view>

#include "platform/screen.h"

// What the caller has been sent, kept as a screen, so that a chat or a shell repaints the
// caller's screen as it was even while the sysop's local display is off.
ScreenCopy& CallerScreen();

// Sends bytes to the caller through the serial kit and keeps the caller's screen copy.
void SendToCaller(std::string_view bytes);
