// The month a league's scores and tables belong to, and which months a board takes in.
#pragma once

#include <compare>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

struct Month {
  int year = 0;
  int month = 0;  // 1-12
  // clang-tidy 14 takes the defaulted comparison for a literal 0 used as a null pointer.
  auto operator<=>(const Month&) const = default;  // NOLINT(modernize-use-nullptr)
};

// "03-2024", the month as the league's files write it (the door's MM-DD-YYYY without the day).
std::string MonthText(const Month& month);
std::optional<Month> ParseMonth(std::string_view text);
// The month as people read it: "March 2024".
std::string MonthName(const Month& month);
// The month of a date text MM-DD-YYYY, as player.dat's first line; nullopt for any other text
// ("00-00-00" of a fresh file included).
std::optional<Month> MonthOfDate(std::string_view date);
// The board's own month at `now`, in local time.
Month MonthAt(std::time_t now);
Month NextMonth(const Month& month);
Month PreviousMonth(const Month& month);
// A month a board takes scores or tables of: its own, the one before or the one after (boards'
// clocks and time zones differ around the turn of a month). Anything else is another month.
bool IsNearMonth(const Month& month, std::time_t now);
