// The conversions the drop-file readers and the write-back share: numbers, flags, ports, speed
// codes, dates, day numbers and the fields of the PCBoard record images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/dropfiles/pcboard_layout.h"

// What the write-back puts where the door changed nothing, per field of a layout.
enum class Keep {
  // The board's own bytes, as long as the write-back would write the field as it did for the
  // record as read: the door never moves, pads or trims a text it did not change.
  kAsRead,
  // Always the door's own form, for what the door works out itself: the minutes left and used,
  // the time of this call, a date's separators.
  kDoorsForm,
};

// BASIC-style pieces of a text: never out of range, an impossible piece is empty.
std::string Left(std::string_view text, size_t count);
std::string Right(std::string_view text, size_t count);
std::string Mid(std::string_view text, size_t start, size_t count);  // start is 1-based
std::string ReplaceEnd(std::string_view text, size_t count, std::string_view with);

// A text read as a decimal number: leading blanks, a sign, digits and a fraction; an empty or
// non-numeric text gives 0.
double NumberValue(std::string_view text);
// The same, rounded to the nearest integer of the field's type (halves to the even
// neighbour); a value the type cannot hold is an overflow (DoorError 6 at `location`).
int16_t Int16Value(std::string_view text, int location);
int32_t Int32Value(std::string_view text, int location);
// A computed value narrowed to an int16 or int32 field, with the same overflow rule.
int16_t ToInt16(int64_t value, int location);
int32_t ToInt32(int64_t value, int location);

// -1 when the text is exactly "Y", otherwise 0.
int16_t YFlag(std::string_view text);
// The port number of a text such as COM2: (its first three characters skipped); 0 when it
// is not a port from 1 to 15.
int16_t PortNumber(std::string_view text);

// CALLINFO.BBS speed codes: "0".."5" to the speed text and back; other texts pass unchanged.
std::string SpeedFromCode(std::string_view code);
std::string CodeFromSpeed(std::string_view speed);

// A time of day HH:MM as minutes after midnight: the first two characters are the hours, the
// last two the minutes.
int16_t MinuteOfClock(std::string_view clock, int location);
// Today as MM-DD-YY.
std::string TodayMmDdYy();

// YYMMDD to MM-DD-YY and back (the same characters rearranged).
std::string YymmddToMmDdYy(std::string_view yymmdd);
std::string MmDdYyToYymmdd(std::string_view mmddyy);
// The day number of a YYMMDD date, counted from 1900; a month outside 1..12 counts no days
// for the month.
uint16_t DayNumber(std::string_view yymmdd);

// Numbers as the text formats write them.
std::string PlainNumber(int64_t value);  // 45 -> "45", -3 -> "-3"
std::string BlankNumber(int64_t value);  // 45 -> " 45", -3 -> "-3"
std::string YesNo(bool yes);

// Every NUL replaced by a blank, then trimmed of blanks.
std::string NulCleaned(std::string_view text);
// The code of a value that the record stores as one character; a value outside 0..255 has no
// character (DoorError 5 at `location`).
unsigned char CharacterCode(int64_t value, int location);

// The name a caller goes by: the full name, or the alias when the board gave no name (only
// blanks); so a board that fills only the alias still names its caller.
std::string NameOrAlias(std::string_view name, std::string_view alias);

// Fields of a binary record image (door/dropfiles/pcboard_layout.h), numbers little-endian in
// the width of their type. The callers make sure the image has its full length; bytes outside it
// read as 0 and are never written.
int16_t GetInt16(const std::string& image, Field field);
int32_t GetInt32(const std::string& image, Field field);
unsigned char GetByte(const std::string& image, Field field);
std::string GetText(const std::string& image, Field field);
void PutInt16(std::string& image, Field field, int32_t value);  // the low 16 bits
void PutInt32(std::string& image, Field field, int32_t value);
void PutByte(std::string& image, Field field, unsigned char value);
// The text cut or padded with blanks to the field's width.
void PutText(std::string& image, Field field, std::string_view text);
