// The one way bytes go to the caller: through the serial kit, with a copy kept of the caller's
// screen.
#pragma once

#include <string_view>

// Sends bytes to the caller through the serial kit and keeps the caller's screen copy
// (CallerScreen() of door/state/program_state.h), so that a chat or a shell repaints the caller's
// screen as it was even while the sysop's local display is off.
void SendToCaller(std::string_view bytes);
