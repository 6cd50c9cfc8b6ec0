// rankbul's web page: every name escaped, no scripts, both top tens.

#include "bulletin/web_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/work_dir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(WebPage, EveryNameIsEscapedAndThePageHoldsNoScript) {
  const std::string hostile = "<script>alert('x')</script> & \"Co\" <img src=x onerror=y>";
  // Markup stands in a player's name and a subtitle here, and in the league's title and a board's
  // name below, so a single field put out unescaped fails the test.
  const WebTable board{"TANDRAL",
                       "The <b>Board</b> - January 2027",
                       {{hostile, "", 3, 900}, {"J\x94rg", "", 1, 50}}};
  const WebTable league{
      "Card <League>", "the league's top ten, January 2027", {{"Ann", "<Far> Board", 4, 1200}}};
  const std::string page = WebPage(board, league);
  EXPECT_THAT(page, Not(HasSubstr("<script")));
  EXPECT_THAT(page, Not(HasSubstr("<img")));
  EXPECT_THAT(page, Not(HasSubstr("<b>")));
  // The text "onerror=" may stay: with its angle brackets and quotes escaped it is only part of a
  // name.
  EXPECT_THAT(page, HasSubstr("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
                              "&quot;Co&quot; &lt;img src=x onerror=y&gt;"));
  // Byte 94 is o with diaeresis in CP437 and C3 B6 in UTF-8, so names are converted as well as
  // escaped.
  EXPECT_THAT(page, HasSubstr("J\xc3\xb6rg"));
  EXPECT_THAT(page, HasSubstr("&lt;Far&gt; Board"));
  EXPECT_THAT(page, HasSubstr("Card &lt;League&gt;"));
  EXPECT_THAT(page, HasSubstr("<meta name=\"viewport\""));
  EXPECT_THAT(page, Not(HasSubstr("href")));
}

TEST(WebPage, BuiltFromTheDoorsFilesAtMostTenPlayers) {
  ScopedWorkDir work;
  WriteTestFile("tandral.cfg",
                "/bbs/DOOR.SYS\r\nThe Card Table\r\nSam\r\nSysop\r\n0\r\na\r\nb\r\n");
  std::string players = "01-15-2027\r\n 12 \r\n";
  // The file runs from P12 with 120 points down to P1 with 10, so the ten listed are P12 to P3.
  for (int i = 12; i >= 1; --i) {
    players += "\"P" + std::to_string(i) + "\",\"01-15-2027\"," + std::to_string(i * 10) + ",1\r\n";
  }
  WriteTestFile("player.dat", players);
  BuildWebPage("tandral.cfg", "top.html");
  const std::string page = ReadTestFile("top.html");
  // The month follows the dates in player.dat, not the day the test runs.
  EXPECT_THAT(page, HasSubstr("The Card Table - January 2027"));
  EXPECT_THAT(page, HasSubstr(">P3<"));
  EXPECT_THAT(page, Not(HasSubstr(">P2<")));
  EXPECT_THAT(page, Not(HasSubstr("league")));
}

}  // namespace
