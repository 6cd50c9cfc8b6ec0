// The league's bulletins byte for byte, and rankbul's league work: the table taken in first,
// the scores sent, each failure told while the rest goes on.

#include "bulletin/league_bulletins.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/work_dir.h"
#include "datafiles/file_lock.h"
#include "league/league_fixture.h"
#include "league/packets.h"
#include "league/spool.h"

namespace {

namespace fs = std::filesystem;
using league_test::Address;

// A fixed clock in local time: it makes the March table this month's and the February one last
// month's, whenever the test runs.
std::time_t March2024() {
  return league_test::LocalTime(2024, 3, 20, 12);
}

const std::string E = "\x1b";
std::string Blanks(size_t n) {
  return {std::string(n, ' ')};
}

const std::string kTitle = "Tandral Cup - March 2024";
std::string AnsiHead(const std::string& title) {
  // The title is centred on column 36: kTitle has 24 characters, so 36 - 12 = 24 blanks go before
  // it. A title of 74 characters or more would wrap the unsigned subtraction.
  return "\r\n\r\n\r\n" + Blanks(6) + E + "[1;35m" + Blanks(27) + "TOP TEN\r\n\r\n" + Blanks(6) +
         E + "[1;31;40m" + Blanks(20) + "-=-=  SCOREBOARD =-=-\r\n\r\n" + E + "[1;34m" +
         Blanks(36 - title.size() / 2) + title + "\r\n" + E + "[1;37;40m\r\n" + Blanks(6) + "NAME" +
         Blanks(18) + "BOARD" + Blanks(21) + "DAYS" + Blanks(5) + "SCORE\r\n";
}
std::string PlainHead(const std::string& title) {
  return "\r\n\r\n" + Blanks(33) + "TOP TEN\r\n\r\n" + Blanks(26) +
         "-=-=  SCOREBOARD =-=-\r\n\r\n" + Blanks(36 - title.size() / 2) + title + "\r\n\r\n" +
         Blanks(6) + "NAME" + Blanks(18) + "BOARD" + Blanks(21) + "DAYS" + Blanks(5) + "SCORE\r\n";
}
std::string EmptyLines(size_t n) {
  std::string lines;
  for (size_t i = 0; i < n; ++i) lines += "\r\n";
  return lines;
}

// The scores fall by one from 900, so the order of the entries is their rank. Names, board and
// month match the March packet that the member's test puts in the inbound folder, so the result
// can be compared with this table.
LeagueTable Table(size_t entries) {
  LeagueTable table;
  table.league = "Tandral Cup";
  table.hub = Address("21:1/100");
  table.month = {2024, 3};
  table.sequence = 9;
  table.recipient = Address("21:1/101");
  for (size_t i = 0; i < entries; ++i) {
    table.entries.push_back(
        {"P" + std::to_string(i), "B", Address("21:1/102"), static_cast<std::int64_t>(900 - i), 1});
  }
  return table;
}

TEST(LeagueBulletins, EachPlayerWithHisBoardInColumns) {
  LeagueTable table = Table(0);
  table.entries = {
      {"Ann Example", "The Card Table", Address("21:1/101"), 1250, 3},
      {"A Name Of Twenty-Two C", "A Board Named In Twenty-Six", Address("21:1/102"), 9999999, 31},
      {"", "Night Owl BBS", Address("21:1/102"), 0, 0}};
  // The name takes 22 columns and is cut at 20, the board takes 26 and is cut at 24, so two blanks
  // always part them from what follows. Days are set right in 4 columns and the score in 8. Unlike
  // the zones of the door's own bulletin, these widths leave the colour codes out, so ANSI and
  // plain lines agree. An empty name still keeps its 22 columns.
  const std::string ansi =
      AnsiHead(kTitle) +  //
      Blanks(6) + E + "[1;36;40mAnn Example" + Blanks(11) + E + "[1;35mThe Card Table" +
      Blanks(12) + E + "[0;36m   3  " + E + "[1;32m    1250\r\n" +  //
      Blanks(6) + E + "[1;36;40mA Name Of Twenty-Two  " + E + "[1;35mA Board Named In Twenty-  " +
      E + "[0;36m  31  " + E + "[1;32m 9999999\r\n" +  //
      Blanks(6) + E + "[1;36;40m" + Blanks(22) + E + "[1;35mNight Owl BBS" + Blanks(13) + E +
      "[0;36m   0  " + E + "[1;32m       0\r\n" +  //
      EmptyLines(10) + E + "[0m\r\n";
  EXPECT_EQ(LeagueAnsiBulletin("Tandral Cup", table), ansi);
  const std::string plain =
      PlainHead(kTitle) +  //
      Blanks(6) + "Ann Example" + Blanks(11) + "The Card Table" + Blanks(12) +
      "   3      1250\r\n" +                                                                   //
      Blanks(6) + "A Name Of Twenty-Two  A Board Named In Twenty-  " + "  31   9999999\r\n" +  //
      Blanks(6) + Blanks(22) + "Night Owl BBS" + Blanks(13) + "   0         0\r\n" +           //
      "\r\n";
  EXPECT_EQ(LeaguePlainBulletin("Tandral Cup", table), plain);
}

TEST(LeagueBulletins, TheTenBestAndNoTableYet) {
  const std::string ansi = LeagueAnsiBulletin("Tandral Cup", Table(12));
  // Twelve entries run from P0 to P11; the tenth is P9 with 900 - 9 = 891 points, the last score
  // listed. Three empty lines then fill the list to 13.
  EXPECT_NE(ansi.find("[1;36;40mP9 "), std::string::npos);
  EXPECT_EQ(ansi.find("P10"), std::string::npos);
  EXPECT_TRUE(ansi.ends_with("891\r\n" + EmptyLines(3) + E + "[0m\r\n"));
  // Without a table there is no month to show, so the title is the league's name alone above an
  // empty list.
  EXPECT_EQ(LeagueAnsiBulletin("Tandral Cup", std::nullopt),
            AnsiHead("Tandral Cup") + EmptyLines(13) + E + "[0m\r\n");
  EXPECT_EQ(LeaguePlainBulletin("Tandral Cup", std::nullopt), PlainHead("Tandral Cup") + "\r\n");
}

// A member's door directory in a league, with the mailer's folders in it.
class RankbulLeague : public ::testing::Test {
 protected:
  RankbulLeague() {
    fs::create_directories("mail/outbound");
    fs::create_directories("mail/inbound");
    config = ParseLeagueConfig(league_test::MemberConfigText(fs::absolute("mail").string(),
                                                             "21:1/101", league_test::kKey101) +
                               "ansibulletin league.ans\nplainbulletin league.txt\n");
  }
  // Gives up at the first question, so a lock held elsewhere is reported at once and the test does
  // not hang.
  static bool NoWait() { return false; }
  // Members are made before the constructor's body runs, so the mail folders are created in this
  // directory and the absolute path in the configuration leads into it.
  ScopedWorkDir work;
  LeagueConfig config;
};

TEST_F(RankbulLeague, TheTableComesInFirstAndTheScoresGoOut) {
  WriteTestFile("player.dat", "03-01-2024\r\n 1 \r\n\"Ann\",\"03-20-2024\",500,3\r\n");
  const LeagueTable table = Table(2);
  WriteTestFile("mail/inbound/k3x90001.ttb",
                league_test::HubTableText(
                    "21:1/101", {2024, 3}, 9,
                    {{"21:1/102", league_test::kKey102, "B", {{"P0", 900, 1}, {"P1", 899, 1}}}}));
  LeagueTable february = Table(1);
  // The sequence stays 9 here while the February packet carries 8; the comparison still holds
  // because a bulletin does not show the sequence.
  february.month = {2024, 2};
  WriteTestFile(
      "mail/inbound/k3x90002.ttb",
      league_test::HubTableText("21:1/101", {2024, 2}, 8,
                                {{"21:1/102", league_test::kKey102, "B", {{"P0", 900, 1}}}}));
  // One run takes in both packets, writes four bulletins and sends the scores; an empty list means
  // that no step failed.
  EXPECT_EQ(RunLeagueBulletins(config, March2024(), NoWait), std::vector<std::string>{});
  EXPECT_EQ(ReadTestFile("league.ans"), LeagueAnsiBulletin("Tandral Cup", table));
  EXPECT_EQ(ReadTestFile("league.txt"), LeaguePlainBulletin("Tandral Cup", table));
  // Last month's standing stays in a bulletin of its own.
  EXPECT_EQ(ReadTestFile("leaglast.ans"), LeagueAnsiBulletin("Tandral Cup", february, kLastMonth));
  EXPECT_EQ(ReadTestFile("leaglast.txt"), LeaguePlainBulletin("Tandral Cup", february, kLastMonth));
  EXPECT_EQ(LeaguePlainBulletin("Tandral Cup", february, kLastMonth),
            PlainHead("Tandral Cup - February 2024 (last month)") +
                "      P0                    B                            1       900\r\n\r\n");
  // A packet that has been taken in is removed, so the next run does not meet it again.
  EXPECT_FALSE(fs::exists("mail/inbound/k3x90001.ttb"));
  // Counts the entries in the folder: exactly one packet of scores was made.
  ASSERT_EQ(std::distance(fs::directory_iterator(kOutFolder), fs::directory_iterator()), 1);
  // The mailer's file is named after the hub's net and node, four hexadecimal digits each: for
  // 21:1/100 that is 0001 and 0064.
  EXPECT_TRUE(fs::exists("mail/outbound/00010064.flo"));
}

TEST_F(RankbulLeague, EachFailureIsToldAndTheRestIsDone) {
  // No player.dat, and the plain bulletin's folder is missing.
  config.plainBulletin = "missing/league.txt";
  const std::vector<std::string> failures = RunLeagueBulletins(config, March2024(), NoWait);
  // ASSERT, since the list is indexed below. The order is the order of the work: the scores come
  // before the bulletins.
  ASSERT_EQ(failures.size(), 2U);
  EXPECT_EQ(failures[0].rfind("the scores were not sent: cannot read player.dat", 0), 0U)
      << failures[0];
  EXPECT_EQ(failures[1].rfind("the league's bulletins were not written: ", 0), 0U) << failures[1];
  // The ANSI bulletin was written although the plain one failed after the scores had failed too.
  EXPECT_EQ(ReadTestFile("league.ans"), LeagueAnsiBulletin("Tandral Cup", std::nullopt));

  // Held to the end of the test. It shuts out the run below even though both are in one process.
  const std::optional<FileLock> other = FileLock::TryTake(kLeagueLockFile);
  WriteTestFile("player.dat", "03-01-2024\r\n 0 \r\n");
  config.plainBulletin = "league.txt";
  const std::vector<std::string> busy = RunLeagueBulletins(config, March2024(), NoWait);
  ASSERT_EQ(busy.size(), 2U);
  EXPECT_EQ(busy[1], "the league's tables were not taken in: another program keeps league.lck");
  // Tables that could not be taken in do not stop the bulletins: the plain one is written as for a
  // league with no table yet.
  EXPECT_EQ(ReadTestFile("league.txt"), LeaguePlainBulletin("Tandral Cup", std::nullopt));
}

}  // namespace
