// FidoNet-technology addresses of the league's boards (zone:net/node[.point]).
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

struct FtnAddress {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;
  // clang-tidy 14 takes the defaulted comparison for a literal 0 used as a null pointer.
  auto operator<=>(const FtnAddress&) const = default;  // NOLINT(modernize-use-nullptr)
};

// "2:5020/30" or "2:5020/30.7": zone 1 to 32767, net, node and point 0 to 32767, decimal
// digits only; nullopt for anything else.
std::optional<FtnAddress> ParseAddress(std::string_view text);
// The address as it is written, the point only when it is not 0.
std::string AddressText(const FtnAddress& address);
