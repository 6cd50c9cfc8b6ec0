// Month texts and the months a board takes in.

#include "league/month.h"

namespace {

// Exactly `count` decimal digits.
std::optional<int> Digits(std::string_view text, size_t count) {
  // The exact length keeps the value small (four digits at most from the callers here), so the sum
  // below cannot overflow.
  if (text.size() != count) return std::nullopt;
  int value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return value;
}

// The range check shared by ParseMonth and MonthOfDate. Both parts need their full width: "03"
// passes, "3" does not.
std::optional<Month> MonthOf(std::string_view monthDigits, std::string_view yearDigits) {
  const std::optional<int> month = Digits(monthDigits, 2);
  const std::optional<int> year = Digits(yearDigits, 4);
  if (!month || !year || *month < 1 || *month > 12 || *year < 1980) return std::nullopt;
  return Month{*year, *month};
}

}  // namespace

std::string MonthText(const Month& month) {
  std::string text = std::to_string(month.month);
  if (text.size() < 2) text.insert(0, "0");
  return text + "-" + std::to_string(month.year);
}

std::optional<Month> ParseMonth(std::string_view text) {
  if (text.size() != 7 || text[2] != '-') return std::nullopt;
  return MonthOf(text.substr(0, 2), text.substr(3));
}

std::optional<Month> MonthOfDate(std::string_view date) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return std::nullopt;
  // The day is checked for form only: "02-31-2024" still gives February 2024.
  if (!Digits(date.substr(3, 2), 2)) return std::nullopt;
  return MonthOf(date.substr(0, 2), date.substr(6));
}

Month MonthAt(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
  return {local.tm_year + 1900, local.tm_mon + 1};
}

Month NextMonth(const Month& month) {
  return month.month == 12 ? Month{month.year + 1, 1} : Month{month.year, month.month + 1};
}

Month PreviousMonth(const Month& month) {
  return month.month == 1 ? Month{month.year - 1, 12} : Month{month.year, month.month - 1};
}

// Going through PreviousMonth and NextMonth carries the year along: in January 2024 the months
// 12-2023, 01-2024 and 02-2024 pass.
bool IsNearMonth(const Month& month, std::time_t now) {
  const Month today = MonthAt(now);
  return month == today || month == PreviousMonth(today) || month == NextMonth(today);
}
