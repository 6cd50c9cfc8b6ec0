// The drop files' conversions: numbers, ports, speed codes, dates, day numbers and record
// fields.

#include "door/dropfiles/drop_conversions.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace {

// Runs the conversions between a drop file's text or bytes and the door's values. Tables feed one
// function many inputs and name the failing input, while dates, speed codes and record fields are
// also checked in the reverse direction. No fixture or caller record is involved, so the tests do
// not depend on order. Integers that do not fit must throw a DoorError, while malformed text gets
// a fallback value.
TEST(DropConversions, NumbersReadLikeTheBoardWroteThem) {
  struct Case {
    const char* text;
    double value;
  };
  // Reading stops at the first character that cannot continue the number, so "1,000" gives 1, and
  // text without a leading number gives 0 instead of an error.
  const Case cases[] = {
      {"", 0},   {"abc", 0},    {"45", 45},     {"-3", -3}, {"  12", 12},
      {"+7", 7}, {"12abc", 12}, {"3.25", 3.25}, {"-", 0},   {"1,000", 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value) << c.text;
}

TEST(DropConversions, IntegerFieldsRoundToEvenAndRefuseWhatTheyCannotHold) {
  // Ties go to the even neighbour: rounding half up would turn 2.5 into 3, and truncating would
  // turn 3.5 into 3.
  EXPECT_EQ(Int16Value("2.5", 0), 2);
  EXPECT_EQ(Int16Value("3.5", 0), 4);
  EXPECT_EQ(Int16Value("-32768", 0), -32768);
  EXPECT_EQ(Int16Value("32767", 0), 32767);
  EXPECT_EQ(Int32Value("2147483647", 0), 2147483647);
  for (const char* text : {"32768", "-32769", "99999999999999999999999999"}) {
    try {
      Int16Value(text, 30);
      ADD_FAILURE() << text << " fitted an int16";
    } catch (const DoorError& error) {
      EXPECT_EQ(error.number, errnum::kOverflow);
      EXPECT_EQ(error.location, 30);
    }
  }
  EXPECT_THROW(Int32Value("2147483648", 0), DoorError);
  // Narrowed without a check, 40000 would wrap to -25536.
  EXPECT_THROW(ToInt16(40000, 0), DoorError);
}

TEST(DropConversions, PortsOneToFifteenOthersAreLocal) {
  struct Case {
    const char* text;
    int port;
  };
  const Case cases[] = {{"COM2:", 2}, {"COM2", 2}, {"COM15", 15}, {"COM0", 0}, {"COM16", 0},
                        {"COM-1", 0}, {"", 0},     {"LOCAL", 0},  {"COM", 0},  {"COM1:", 1}};
  for (const Case& c : cases) EXPECT_EQ(PortNumber(c.text), c.port) << c.text;
}

TEST(DropConversions, SpeedCodesBothWays) {
  struct Case {
    const char* code;
    const char* speed;
  };
  const Case cases[] = {{"0", "2400"}, {"1", "300"},   {"2", "1200"},
                        {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpeedFromCode(c.code), c.speed);
    EXPECT_EQ(CodeFromSpeed(c.speed), c.code);
  }
  // A speed without a code passes unchanged both ways.
  EXPECT_EQ(SpeedFromCode("38400"), "38400");
  EXPECT_EQ(CodeFromSpeed("38400"), "38400");
  EXPECT_EQ(SpeedFromCode("6"), "6");
}

TEST(DropConversions, ClocksAndDates) {
  EXPECT_EQ(MinuteOfClock("09:45", 0), 585);
  EXPECT_EQ(MinuteOfClock("23:50", 0), 1430);
  EXPECT_EQ(MinuteOfClock("", 0), 0);
  EXPECT_EQ(YymmddToMmDdYy("950321"), "03-21-95");
  EXPECT_EQ(MmDdYyToYymmdd("03-21-95"), "950321");
  // The parts are cut by position, so missing ones come out empty: "1-2" has only its first two
  // characters to give as the month.
  EXPECT_EQ(YymmddToMmDdYy(""), "--");
  EXPECT_EQ(MmDdYyToYymmdd("1-2"), "1-");
}

TEST(DropConversions, DayNumbersCountFrom1900) {
  struct Case {
    const char* date;
    int day;
  };
  // 950321 is 34699 for 1 January 1995 plus 31 + 28 + 20 days, which makes 34778.
  const Case cases[] = {
      {"950321", 34778}, {"000101", 1}, {"991231", 36524}, {"950101", 34699},
      {"000000", 0},     {"      ", 0}, {"951321", 34719},  // no month 13: the day of the month
                                                            // only
  };
  for (const Case& c : cases) EXPECT_EQ(DayNumber(c.date), c.day) << c.date;
}

TEST(DropConversions, NumbersAsTheTextFormatsWriteThem) {
  EXPECT_EQ(PlainNumber(45), "45");
  EXPECT_EQ(PlainNumber(-3), "-3");
  EXPECT_EQ(BlankNumber(45), " 45");
  EXPECT_EQ(BlankNumber(0), " 0");
  EXPECT_EQ(BlankNumber(-1), "-1");
  EXPECT_EQ(YesNo(true), "Y");
  EXPECT_EQ(YesNo(false), "N");
}

TEST(DropConversions, RecordFieldsAreLittleEndianAndFixedWidth) {
  std::string image(12, '\0');
  PutInt16(image, {0, 2}, -2);
  PutInt32(image, {2, 4}, 0x01020304);
  PutText(image, {6, 4}, "AB");
  PutText(image, {10, 2}, "WXYZ");
  // The literal is split because "\x01AB" would read A and B as further hex digits.
  EXPECT_EQ(image, std::string("\xFE\xFF\x04\x03\x02\x01"
                               "AB  WX",
                               12));
  EXPECT_EQ(GetInt16(image, {0, 2}), -2);
  EXPECT_EQ(GetInt32(image, {2, 4}), 0x01020304);
  EXPECT_EQ(GetText(image, {6, 4}), "AB  ");
  PutInt16(image, {0, 2}, 34778);  // the low 16 bits of a day number
  EXPECT_EQ(static_cast<uint16_t>(GetInt16(image, {0, 2})), 34778);
  // Nothing outside the image is read or written.
  PutInt32(image, {10, 4}, -1);
  // Only two of the four bytes fit at offset 10, so the image keeps its length and byte 11 becomes
  // 0xFF.
  EXPECT_EQ(image.size(), 12u);
  EXPECT_EQ(GetText(image, {11, 5}), "\xFF");
  EXPECT_EQ(GetText(image, {20, 5}), "");
  // The explicit length keeps the leading NUL from ending the string at once; outer NULs vanish
  // and the inner one becomes a blank.
  EXPECT_EQ(NulCleaned(std::string("\0JOHN\0SMITH\0\0", 13)), "JOHN SMITH");
}

}  // namespace
