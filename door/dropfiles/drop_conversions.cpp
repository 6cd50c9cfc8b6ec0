// The drop files' conversions, each the one place its rule is kept for reading and writing.

#include "door/dropfiles/drop_conversions.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "datafiles/strings.h"
#include "platform/errors.h"
#include "platform/machine.h"

// Turns drop-file text and record bytes into numbers, flags and dates and back, keeping no state.
// Parsing a number does not fail: text without digits gives 0, and the range is checked only when
// the value is narrowed to a field's type, where a misfit throws DoorError with the caller's
// location. Record numbers and every record write go through two bounds-checked byte helpers, so a
// short image reads as zeros and is never grown.
std::string Left(std::string_view text, size_t count) {
  return std::string(text.substr(0, count));
}

std::string Right(std::string_view text, size_t count) {
  // Without this test the unsigned subtraction below would wrap for a count beyond the text's
  // length.
  if (count >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - count));
}

std::string Mid(std::string_view text, size_t start, size_t count) {
  // A start of 0 would wrap to a huge offset, and one past the end would make substr throw.
  if (start < 1 || start > text.size()) return "";
  return std::string(text.substr(start - 1, count));
}

std::string ReplaceEnd(std::string_view text, size_t count, std::string_view with) {
  // ("ABCDE", 2, "xy") gives "ABCxy"; a count beyond the length replaces the whole text.
  const size_t keep = text.size() > count ? text.size() - count : 0;
  return std::string(text.substr(0, keep)) + std::string(with);
}

// Reads as far as the text makes sense and ignores the rest: "-12.5x" builds 12, adds 5 * 0.1,
// stops at the x and gives -12.5. Exponents are not understood, so "1e3" is 1.
double NumberValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      value += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  return negative ? -value : value;
}

namespace {

template <typename T>
T Narrowed(double value, int location) {
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Rounding comes before the range
  // test, so for an int16 32767.4 still fits while 32767.5 becomes 32768 and overflows.
  const double rounded = std::nearbyint(value);
  // The test stands before the cast because casting a double the type cannot hold is undefined. In
  // this negated form a NaN would be refused too.
  if (!(rounded >= std::numeric_limits<T>::min() && rounded <= std::numeric_limits<T>::max())) {
    throw DoorError(errnum::kOverflow, location, "number out of range");
  }
  return static_cast<T>(rounded);
}

}  // namespace

int16_t Int16Value(std::string_view text, int location) {
  return Narrowed<int16_t>(NumberValue(text), location);
}

int32_t Int32Value(std::string_view text, int location) {
  return Narrowed<int32_t>(NumberValue(text), location);
}

namespace {

// The integer counterpart of Narrowed: nothing is rounded, and the comparison is exact over the
// whole int64 range.
template <typename T>
T Fitted(int64_t value, int location) {
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
    throw DoorError(errnum::kOverflow, location, "number out of range");
  }
  return static_cast<T>(value);
}

}  // namespace

int16_t ToInt16(int64_t value, int location) {
  return Fitted<int16_t>(value, location);
}
int32_t ToInt32(int64_t value, int location) {
  return Fitted<int32_t>(value, location);
}

int16_t YFlag(std::string_view text) {
  return text == "Y" ? -1 : 0;
}

int16_t PortNumber(std::string_view text) {
  // "COM2:" leaves "2:", and parsing stops at the colon. The result stays a double until the range
  // test, so a very long number cannot overflow the cast.
  const double port = std::nearbyint(NumberValue(text.size() > 3 ? text.substr(3) : ""));
  if (port < 1 || port > 15) return 0;
  return static_cast<int16_t>(port);
}

namespace {

struct SpeedCode {
  std::string_view code;
  std::string_view speed;
};
// Searched in both directions with the first match winning, so codes and speeds must each stay
// unique for a value to survive reading and writing back.
constexpr std::array<SpeedCode, 6> kSpeedCodes = {{
    {"0", "2400"},
    {"1", "300"},
    {"2", "1200"},
    {"3", "9600"},
    {"4", "19200"},
    {"5", "LOCAL"},
}};

}  // namespace

std::string SpeedFromCode(std::string_view code) {
  for (const SpeedCode& entry : kSpeedCodes) {
    if (entry.code == code) return std::string(entry.speed);
  }
  return std::string(code);
}

std::string CodeFromSpeed(std::string_view speed) {
  for (const SpeedCode& entry : kSpeedCodes) {
    if (entry.speed == speed) return std::string(entry.code);
  }
  return std::string(speed);
}

int16_t MinuteOfClock(std::string_view clock, int location) {
  // "23:59" gives 23 * 60 + 59 = 1439. "9:05" works as well: its hours are "9:", which parses as
  // 9, giving 545.
  return ToInt16(static_cast<int64_t>(Int16Value(Left(clock, 2), location)) * 60 +
                     Int16Value(Right(clock, 2), location),
                 location);
}

std::string TodayMmDdYy() {
  const LocalTime t = TheMachine().Now();
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%02d-%02d-%02d", t.month, t.day, t.year % 100);
  return text.data();
}

std::string YymmddToMmDdYy(std::string_view yymmdd) {
  // "240131" becomes "01-31-24". A text too short for a piece leaves that piece empty, but the
  // dashes remain.
  return Mid(yymmdd, 3, 2) + "-" + Mid(yymmdd, 5, 2) + "-" + Mid(yymmdd, 1, 2);
}

std::string MmDdYyToYymmdd(std::string_view mmddyy) {
  // Positions 3 and 6 are skipped whatever they hold, so any one-character separator is accepted.
  return Mid(mmddyy, 7, 2) + Mid(mmddyy, 1, 2) + Mid(mmddyy, 4, 2);
}

// Counts 365.25 days a year, cut to a whole number, plus the days before the month and the day
// itself: "240315" is 8766 + 59 + 15 = 8840. The year is taken as 19xx. Late dates exceed an int16
// (991231 gives 36524), hence the unsigned result.
uint16_t DayNumber(std::string_view yymmdd) {
  static constexpr std::array<int, 12> kDaysBefore = {0,   31,  59,  90,  120, 151,
                                                      181, 212, 243, 273, 304, 334};
  const auto part = [&](size_t start) {
    return static_cast<int64_t>(std::nearbyint(NumberValue(Mid(yymmdd, start, 2))));
  };
  const int64_t year = 1900 + part(1);
  const int64_t month = part(3);
  const int64_t day = part(5);
  int64_t number = ((year - 1900) * 36525) / 100 + day;
  if (month >= 1 && month <= 12) number += kDaysBefore[static_cast<size_t>(month - 1)];
  // A part such as "-9" can make the sum negative; the mask then keeps its low 16 bits.
  return static_cast<uint16_t>(number & 0xFFFF);
}

std::string PlainNumber(int64_t value) {
  return std::to_string(value);
}

std::string BlankNumber(int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string YesNo(bool yes) {
  return yes ? "Y" : "N";
}

std::string NulCleaned(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    // NULs inside the text become blanks that stay, so "A", NUL, "B", NUL gives "A B".
    if (ch == '\0') ch = ' ';
  }
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const size_t last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

unsigned char CharacterCode(int64_t value, int location) {
  if (value < 0 || value > 255) {
    throw DoorError(errnum::kIllegalFunctionCall, location, "no character for this value");
  }
  return static_cast<unsigned char>(value);
}

std::string NameOrAlias(std::string_view name, std::string_view alias) {
  // Trimming serves only the test; the chosen text is returned with its own blanks.
  return std::string(TrimBlanks(name).empty() ? alias : name);
}

namespace {

unsigned char ByteAt(const std::string& image, size_t offset) {
  // The cast to unsigned char keeps bytes above 127 from being sign-extended when LittleEndian
  // combines them.
  return offset < image.size() ? static_cast<unsigned char>(image[offset]) : 0;
}

void SetByteAt(std::string& image, size_t offset, unsigned char value) {
  if (offset < image.size()) image[offset] = static_cast<char>(value);
}

// The number of `bytes` bytes at `offset`, least significant first.
uint32_t LittleEndian(const std::string& image, size_t offset, size_t bytes) {
  // Bytes 0x34, 0x12 give 0x1234: byte i is shifted up by 8 * i bits. Callers ask for at most 4
  // bytes, the width of the result.
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i)
    value |= static_cast<uint32_t>(ByteAt(image, offset + i)) << (8 * i);
  return value;
}

void PutLittleEndian(std::string& image, size_t offset, size_t bytes, uint32_t value) {
  for (size_t i = 0; i < bytes; ++i) {
    SetByteAt(image, offset + i, static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
  }
}

}  // namespace

unsigned char GetByte(const std::string& image, Field field) {
  return ByteAt(image, field.offset);
}

int16_t GetInt16(const std::string& image, Field field) {
  // The cast restores the sign: bytes FF FF are read as 65535 and become -1.
  return static_cast<int16_t>(LittleEndian(image, field.offset, 2));
}

int32_t GetInt32(const std::string& image, Field field) {
  return static_cast<int32_t>(LittleEndian(image, field.offset, 4));
}

std::string GetText(const std::string& image, Field field) {
  // substr throws for an offset past the end, so that case is answered first; a field only partly
  // inside the image comes back shorter than its width.
  if (field.offset >= image.size()) return "";
  return image.substr(field.offset, field.width);
}

void PutByte(std::string& image, Field field, unsigned char value) {
  SetByteAt(image, field.offset, value);
}

void PutInt16(std::string& image, Field field, int32_t value) {
  // The upper half is dropped without an overflow error, so -1 and 65535 both store FF FF. Callers
  // that need a range check must make it first.
  PutLittleEndian(image, field.offset, 2, static_cast<uint32_t>(value));
}

void PutInt32(std::string& image, Field field, int32_t value) {
  PutLittleEndian(image, field.offset, 4, static_cast<uint32_t>(value));
}

void PutText(std::string& image, Field field, std::string_view text) {
  // Runs over the field's width, not the text's, so blanks overwrite whatever a longer old text
  // left behind.
  for (size_t i = 0; i < field.width; ++i) {
    SetByteAt(image, field.offset + i, i < text.size() ? static_cast<unsigned char>(text[i]) : ' ');
  }
}
