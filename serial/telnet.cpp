// Telnet's byte work for the raw telnet link: the input filter's state machine, the doubling of
// 255 and the character-mode request.

#include "serial/telnet.h"

// Strips telnet commands from the caller's bytes and appends the data to out, while TelnetOutput
// escapes the door's bytes the other way. The state outlives the call, so a command split between
// two reads is still removed.
void TelnetInput::Filter(std::string_view raw, std::string& out) {
  using namespace telnet;
  for (const char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    switch (state_) {
      case State::kAfterCr:
        state_ = State::kData;
        if (b == 0 || b == '\n') break;  // the client's end of line: the door sees the CR only
        // Any other byte after a CR is data or starts a command, so it takes the normal path.
        [[fallthrough]];
      case State::kData:
        if (b == kIac) {
          state_ = State::kCommand;
        } else {
          out.push_back(c);
          if (b == '\r') state_ = State::kAfterCr;
        }
        break;
      case State::kCommand:
        if (b == kIac) {
          out.push_back(c);
          state_ = State::kData;
        } else if (b >= kWill && b <= kDont) {
          state_ = State::kOption;
        } else {
          state_ = b == kSb ? State::kSub : State::kData;
        }
        break;
      case State::kOption:
        // The option byte is dropped whatever its value, and no answer is sent.
        state_ = State::kData;
        break;
      case State::kSub:
        if (b == kIac) state_ = State::kSubCommand;
        break;
      case State::kSubCommand:
        // A doubled 255 stays inside the subnegotiation; only 255 240 ends it.
        state_ = b == kSe ? State::kData : State::kSub;
        break;
    }
  }
}

std::string TelnetOutput(std::string_view bytes) {
  std::string doubled;
  doubled.reserve(bytes.size() + 8);
  for (const char c : bytes) {
    doubled.push_back(c);
    // 65 255 66 leaves as 65 255 255 66.
    if (static_cast<unsigned char>(c) == telnet::kIac) doubled.push_back(c);
  }
  return doubled;
}

std::string CharacterModeRequest() {
  using namespace telnet;
  // Must go out through SendRaw: Write would double each 255 and turn the commands into data.
  return {static_cast<char>(kIac), static_cast<char>(kWill), static_cast<char>(kEcho),
          static_cast<char>(kIac), static_cast<char>(kWill), static_cast<char>(kSuppressGoAhead)};
}
