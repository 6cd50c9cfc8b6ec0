// Sending to the caller and feeding the caller's screen copy, form feeds read as clears.

#include "door/screen/caller_screen.h"

#include <string>

#include "door/state/program_state.h"
#include "serial/serial.h"

void SendToCaller(std::string_view bytes) {
  // A form feed is how a caller without ANSI is cleared.
  std::string shown(bytes);
  for (size_t at = shown.find('\f'); at != std::string::npos; at = shown.find('\f', at)) {
    shown.replace(at, 1, "\x1b[2J");
  }
  CallerScreen().Feed(shown);
  SerialWriteString(bytes);
}
