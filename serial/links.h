// The real transports behind the serial kit, one per kind of HINJO_PORT, and the link a board's
// descriptor number gives.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "serial/serial.h"

// OpenLinkFromEnvironment (serial/serial.h) picks one; each returns null when its link cannot be
// opened.

// A terminal device the link opens and owns: raw mode, RTS/CTS and XON/XOFF, the speed, data bits
// and parity left as the board set them, no hang-up on close.
std::unique_ptr<SerialLink> OpenDeviceLink(const std::string& path);

// An inherited descriptor (socket or terminal), used as it is and never closed by the link.
// With `telnet` the telnet commands in the input are removed and a 255 in the output doubled.
std::unique_ptr<SerialLink> OpenDescriptorLink(int fd, bool telnet);

// The caller on standard input and output (0 and 1 in the program). An input terminal is put in
// raw mode, which lasts across the closes and reopens of the port refresh and is undone by
// RestoreStdioTerminal, run at the latest when the program ends.
std::unique_ptr<SerialLink> OpenStdioLink(int in, int out);
void RestoreStdioTerminal();

// The link that a board's descriptor number gives, in the words of HINJO_PORT: -1, 0 and 1 are
// standard input and output; a socket is a telnet link, or taken as it is when the board has
// handled telnet itself; a terminal is its device; a pipe is taken as it is. Empty when the
// number is no open socket, terminal or pipe.
std::string LinkNameOfHandle(long handle, bool telnetHandled);

// Closes every descriptor the program inherited but standard input, output and error and the
// caller's link named in the words of HINJO_PORT (N of fd:N or telnet:N; any descriptor of the
// terminal a device path names), so that no descriptor of the board, a listening socket among
// them, is held while the door runs.
void CloseDescriptorsBesideTheLink(std::string_view linkName);
