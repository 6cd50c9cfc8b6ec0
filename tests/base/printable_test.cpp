/*
 * Checks that PrintableText puts one question mark for each control byte, DEL included, and leaves
 * high bytes as they are.
 */
#include "base/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableTest, ControlCharactersShowAsQuestionMarksAndTheRestStays) {
  const std::string text = std::string("a\r\nb\tc\x1b[0m\x7f") + "\xB0\xDB\x80 ~";
  EXPECT_EQ(PrintableText(text), std::string("a??b?c?[0m?") + "\xB0\xDB\x80 ~");
  // The length 2 keeps the NUL, where a plain literal would end.
  EXPECT_EQ(PrintableText(std::string("\0x", 2)), "?x");
  EXPECT_EQ(PrintableText(""), "");
}

}  // namespace
