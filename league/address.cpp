// Reading and writing FTN addresses.

#include "league/address.h"

namespace {

constexpr int kMaxPart = 32767;

// Leading decimal digits of `text` as a number of at most kMaxPart, removed from it.
std::optional<int> TakeNumber(std::string_view& text) {
  size_t digits = 0;
  int value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + (text[digits] - '0');
    // Tested after every digit, so value never passes 32767 * 10 + 9 and the int cannot overflow,
    // however long the digits run: "32768" fails at its fifth digit.
    if (value > kMaxPart) return std::nullopt;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  // The text is shortened only on success; the caller then looks for the separator at its front.
  text.remove_prefix(digits);
  return value;
}

bool TakeChar(std::string_view& text, char ch) {
  if (text.empty() || text.front() != ch) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<FtnAddress> ParseAddress(std::string_view text) {
  FtnAddress address;
  const std::optional<int> zone = TakeNumber(text);
  // Zone 0 is refused here, while net, node and point may be 0.
  if (!zone || *zone == 0 || !TakeChar(text, ':')) return std::nullopt;
  const std::optional<int> net = TakeNumber(text);
  if (!net || !TakeChar(text, '/')) return std::nullopt;
  const std::optional<int> node = TakeNumber(text);
  if (!node) return std::nullopt;
  address.zone = *zone;
  address.net = *net;
  address.node = *node;
  if (TakeChar(text, '.')) {
    const std::optional<int> point = TakeNumber(text);
    if (!point) return std::nullopt;
    address.point = *point;
  }
  // The whole text must be used up: "2:5020/30x" leaves "x" and is refused.
  if (!text.empty()) return std::nullopt;
  return address;
}

std::string AddressText(const FtnAddress& address) {
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  // "2:5020/30.0" therefore comes back as "2:5020/30", which parses to an equal address.
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}
