// Telnet's share of a raw telnet link: the commands removed from the caller's input, a 255 in
// the output doubled, and the request for character mode; pure byte work, apart from the socket.
#pragma once

#include <string>
#include <string_view>

namespace telnet {
constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kEcho = 1;
constexpr unsigned char kSuppressGoAhead = 3;
}  // namespace telnet

// Removes telnet commands (IAC sequences, option negotiation, subnegotiation) from the caller's
// input, and the NUL or LF a client sends after a CR; keeps its state between reads, since a
// command may be split over two of them.
class TelnetInput {
 public:
  void Filter(std::string_view raw, std::string& out);

 private:
  enum class State { kData, kAfterCr, kCommand, kOption, kSub, kSubCommand };
  State state_ = State::kData;
};

// The bytes for the link, each 255 doubled so the client takes it as data.
std::string TelnetOutput(std::string_view bytes);

// IAC WILL ECHO, IAC WILL SUPPRESS-GO-AHEAD: the client sends each key as it is typed and
// leaves the echo to the door.
std::string CharacterModeRequest();
