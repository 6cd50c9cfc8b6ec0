// rankbul's bulletins, byte for byte, from player files and configurations of every shape.

#include "bulletin/bulletins.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/work_dir.h"
#include "datafiles/configuration.h"

namespace {

namespace fs = std::filesystem;

const std::string E = "\x1b";
std::string Blanks(size_t n) {
  return std::string(n, ' ');
}

// The heads and tails are spelled out here, not taken from the code under test, so a changed blank
// or colour code in a bulletin fails the comparison.
const std::string kAnsiHead =
    "\r\n\r\n\r\n" +                                                          //
    Blanks(6) + E + "[1;35m" + Blanks(27) + "TOP TEN\r\n" +                   //
    "\r\n" +                                                                  //
    Blanks(6) + E + "[1;31;40m" + Blanks(20) + "-=-=  SCOREBOARD =-=-\r\n" +  //
    "\r\n" +                                                                  //
    Blanks(6) + E + "[1;34m" + Blanks(21) + "TANDRAL\r\n" + E + "[1;37;40m\r\n" + Blanks(14) +
    "NAME" + Blanks(24) + "    DAYS" + Blanks(6) + "SCORE\r\n";
const std::string kAnsiTail = E + "[0m\r\n";

const std::string kPlainHead = "\r\n\r\n" + Blanks(33) + "TOP TEN\r\n\r\n" + Blanks(26) +
                               "-=-=  SCOREBOARD =-=-\r\n\r\n" + Blanks(27) + "TANDRAL\r\n\r\n" +
                               Blanks(14) + "NAME" + Blanks(24) + "  DAYS" + Blanks(8) +
                               " SCORE\r\n";

// An entry line as the bulletin's layout reads for a fitted name of L characters.
std::string AnsiEntry(const std::string& fitted, const std::string& days,
                      const std::string& score) {
  // A zone is 14 columns and ESC takes none, so 14 blanks and the nine characters of [1;36;40m put
  // the name after column 23. Four characters end at 27, one blank short of the boundary at 28.
  // Five reach 28 and are filled up to 42, so 19 - 5 = 14 blanks. The other 14 are one more whole
  // zone.
  const size_t afterName = fitted.size() <= 4 ? 1 + 14 : 19 - fitted.size() + 14;
  // The six characters of [0;36m, the days and these blanks make one zone of 14. The days must not
  // pass 8 characters, or the unsigned subtraction wraps.
  return Blanks(14) + E + "[1;36;40m" + fitted + Blanks(afterName) + E + "[0;36m" + days +
         Blanks(8 - days.size()) + E + "[1;32m" + " " + score + "\r\n";
}

std::string PlainEntry(const std::string& fitted, const std::string& days,
                       const std::string& score) {
  // With no colour codes the name has a zone to itself, so it may have 13 characters at most: a
  // 14th would fill the zone and push the rest on by another. Three blanks, the days and their
  // filling make 14 again.
  return Blanks(14) + fitted + Blanks(14 - fitted.size()) + Blanks(14) + Blanks(3) + days +
         Blanks(11 - days.size()) + " " + score + "\r\n";
}

std::string EmptyLines(int n) {
  std::string lines;
  for (int i = 0; i < n; ++i) lines += "\r\n";
  return lines;
}

// rankbul's reading of a player.dat of that content.
std::vector<BulletinEntry> TopTenOf(std::string_view content) {
  // Declared before the reader and so destroyed after it; the directory is still there for as long
  // as the reader lives.
  const ScopedWorkDir dir;
  WriteTestFile("player.dat", content);
  PlayerFileReader reader("player.dat");
  return ReadTopTen(reader);
}

// The count goes into the header as given, apart from the number of entries, so a test can promise
// more records than it writes. Scores and days are cut to whole numbers.
std::string PlayerFile(const std::vector<BulletinEntry>& entries, int count) {
  std::string file = "12-01-1995\r\n " + std::to_string(count) + " \r\n";
  for (const BulletinEntry& e : entries) {
    file += "\"" + e.name + "\",\"12-21-1995\"," + std::to_string(int(e.monthScore)) + "," +
            std::to_string(int(e.daysPlayed)) + "\r\n";
  }
  return file;
}

TEST(Bulletins, NoPlayers) {
  // The header's 0 decides: the line after it is not read, though it has only three of a record's
  // four fields.
  const auto entries = TopTenOf("00-00-00\r\n 0 \r\n\"Nobody\",\"00-00-00\",0\r\n");
  EXPECT_TRUE(entries.empty());
  // The ANSI list takes 13 lines whatever it holds: no entry leaves 13 empty ones, five leave 8
  // and ten leave 3. The plain list ends after its last entry with one empty line.
  EXPECT_EQ(AnsiBulletin(entries), kAnsiHead + EmptyLines(13) + kAnsiTail);
  EXPECT_EQ(PlainBulletin(entries), kPlainHead + "\r\n");
}

TEST(Bulletins, LongShortAndEmptyNames) {
  const std::vector<BulletinEntry> entries = {
      {"Bartholomew Q. Fitzgera", 12, 1234567},  // 23 characters
      {"Abcdefghijklmnopqrst", 3, 420},          // 20
      {"Ann L", 1, 10},                          // 5
      {"Exactly8", 31, 0},                       // 8
      {"", 2, 70},
  };
  // A name is cut to 16 characters here and to 13 in the plain bulletin. One shorter than eight
  // gains four blanks: "Ann L" becomes nine characters and the empty name four, while "Exactly8"
  // stays as it is.
  const std::string ansi = kAnsiHead + AnsiEntry("Bartholomew Q. F", "12", "1234567") +
                           AnsiEntry("Abcdefghijklmnop", "3", "420") +
                           AnsiEntry("Ann L    ", "1", "10") + AnsiEntry("Exactly8", "31", "0") +
                           AnsiEntry("    ", "2", "70") + EmptyLines(8) + kAnsiTail;
  EXPECT_EQ(AnsiBulletin(entries), ansi);
  // One line spelled out: the empty name closes its zone at column 27.
  EXPECT_EQ(AnsiEntry("    ", "2", "70"), Blanks(14) + E + "[1;36;40m" + Blanks(5) + Blanks(14) +
                                              E + "[0;36m2" + Blanks(7) + E + "[1;32m 70\r\n");
  const std::string plain = kPlainHead + PlainEntry("Bartholomew Q", "12", "1234567") +
                            PlainEntry("Abcdefghijklm", "3", "420") +
                            PlainEntry("Ann L    ", "1", "10") + PlainEntry("Exactly8", "31", "0") +
                            PlainEntry("    ", "2", "70") + "\r\n";
  EXPECT_EQ(PlainBulletin(entries), plain);
  // Nine characters of name leave 5 blanks in its zone, then come the empty zone's 14 and the 3
  // before the days; one digit leaves 11 - 1 = 10 after it.
  EXPECT_EQ(PlainEntry("Ann L    ", "1", "10"),
            Blanks(14) + "Ann L    " + Blanks(5 + 14 + 3) + "1" + Blanks(10) + " 10\r\n");
}

TEST(Bulletins, OnlyTheFirstTenAreReadAndListed) {
  struct Case {
    int count;
    int records;  // records present in the file
    int listed;
  };
  // In the second case the header promises 25 records and the file has ten, which is enough
  // because no more than ten are wanted.
  for (const Case c : {Case{25, 25, 10}, Case{25, 10, 10}, Case{12, 12, 10}, Case{3, 3, 3}}) {
    std::vector<BulletinEntry> all;
    for (int i = 0; i < c.records; ++i) {
      // Counting from 100 gives names of ten characters, which are neither filled with blanks nor
      // cut in either bulletin. The scores fall from 5000, so the file's order is also the
      // ranking.
      all.push_back({"Player " + std::to_string(100 + i), double(i % 31), double(5000 - i)});
    }
    const auto entries = TopTenOf(PlayerFile(all, c.count));
    // ASSERT, because the loop below indexes entries up to c.listed.
    ASSERT_EQ(entries.size(), size_t(c.listed)) << c.count;
    std::string ansi = kAnsiHead;
    std::string plain = kPlainHead;
    for (int i = 0; i < c.listed; ++i) {
      EXPECT_EQ(entries[i].name, all[i].name);
      const std::string days = std::to_string(i % 31);
      const std::string score = std::to_string(5000 - i);
      ansi += AnsiEntry(all[i].name, days, score);
      plain += PlainEntry(all[i].name.substr(0, 13), days, score);
    }
    EXPECT_EQ(AnsiBulletin(entries), ansi + EmptyLines(13 - c.listed) + kAnsiTail);
    EXPECT_EQ(PlainBulletin(entries), plain + "\r\n");
  }
}

TEST(Bulletins, ShortPlayerFileIsRefused) {
  // Three records are promised and one is there; a file that ends before the wanted records is
  // refused, not listed in part.
  EXPECT_THROW(TopTenOf("12-01-1995\r\n 3 \r\n\"A\",\"12-21-1995\",10,1\r\n"), BulletinFailure);
  EXPECT_THROW(TopTenOf(""), MonthFileFailure);  // refused at the header, by the reader
}

TEST(Bulletins, TheTenAreReadAsTheGameReadsThemAndNoFurther) {
  std::string file = "12-01-1995\r\n 12 \r\n\"Evil \x1b[2J\",\"12-21-1995\",900,3\r\n";
  for (int i = 2; i <= 10; ++i) file += "\"P" + std::to_string(i) + "\",\"12-21-1995\",10,1\r\n";
  // Past the ten nothing is read, not even damage.
  const std::string past = "\"P11\",\"12-21-1995\",10,99\r\n";
  const auto entries = TopTenOf(file + past);
  ASSERT_EQ(entries.size(), 10u);
  // The ESC in the name becomes a blank beside the one already there, so the rest of the sequence
  // shows as plain text and cannot clear the screen.
  EXPECT_EQ(entries[0].name, "Evil  [2J");
  EXPECT_EQ(AnsiBulletin(entries).find("\x1b[2J"), std::string::npos);
  try {
    // The same line as record 2 is refused for its 99 days, which shows that the list above
    // succeeded only because reading stopped at the tenth record.
    TopTenOf("12-01-1995\r\n 2 \r\n\"A\",\"12-21-1995\",10,1\r\n" + past);
    FAIL() << "no failure";
  } catch (const BulletinFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("record 2"), std::string::npos) << failure.what();
  }
}

TEST(ZoneLine, ControlCharactersTakeNoColumn) {
  // An empty item still uses up its zone.
  EXPECT_EQ(ZoneLine({"", "x"}), Blanks(14) + "x");
  EXPECT_EQ(ZoneLine({"abc", "d"}), "abc" + Blanks(11) + "d");
  // An item that fills its zone exactly is followed by a whole blank zone, so "b" starts after
  // column 28.
  EXPECT_EQ(ZoneLine({std::string(14, 'a'), "b"}), std::string(14, 'a') + Blanks(14) + "b");
  // ESC, BEL and TAB go out but are not counted: only "ab" is, which leaves 12 blanks.
  EXPECT_EQ(ZoneLine({E + "\a\tab", "c"}), E + "\a\tab" + Blanks(12) + "c");
  EXPECT_EQ(ZoneLine({std::string(30, 'a'), "b"}), std::string(30, 'a') + Blanks(12) + "b");
}

TEST(BulletinPaths, DoorLinesAreWholeLinesThenItems) {
  // The comma in the board's name must not split its line, or the paths would be looked for in the
  // wrong place. The paths are items, so the blanks around the first and the quotes around the
  // second fall away.
  const BulletinPaths plain = ReadBulletinPaths(
      "C:\\PCB\\PCBOARD.SYS\r\nJoe's Place, Inc.\r\nJoe\r\nSysop\r\n"
      "skipped\r\n  /bbs/blt/topansi \r\n\"/bbs/blt/top plain\"\r\n3\r\n2\r\n");
  EXPECT_EQ(plain.ansi, "/bbs/blt/topansi");
  EXPECT_EQ(plain.plain, "/bbs/blt/top plain");
  // With gtuser.bbs on the first line the paths stand two lines further down.
  const BulletinPaths gt = ReadBulletinPaths(
      "/bbs/gtuser.bbs\r\nBoard\r\nJoe\r\nSysop\r\n1\r\n2\r\nskipped\r\nansi\r\nplain\r\n");
  EXPECT_EQ(gt.ansi, "ansi");
  EXPECT_EQ(gt.plain, "plain");
  EXPECT_THROW(ReadBulletinPaths("a\r\nb\r\nc\r\nd\r\nskipped\r\nonly\r\n"), BulletinFailure);
}

class BuildTest : public ::testing::Test {
 protected:
  static std::string Slurp(const std::string& path) { return ReadTestFile(path); }
  static void Put(const std::string& path, const std::string& content) {
    WriteTestFile(path, content);
  }
  // Entered before the test body runs, so the relative paths in each test fall in a fresh
  // directory.
  ScopedWorkDir work_;
};

TEST_F(BuildTest, WritesBothBulletinsAtTheConfiguredPaths) {
  fs::create_directory("blt");
  Put("tandral.cfg", "door.sys\r\nBoard\r\nJoe\r\nSysop\r\nx\r\nblt/ansi.bbs\r\nblt/plain.bbs\r\n");
  Put("player.dat", PlayerFile({{"Ann Lee", 3, 420}}, 1));
  // A file already at the path must be replaced, not added to.
  Put("blt/ansi.bbs", "an old and longer bulletin");
  BuildBulletins("tandral.cfg");
  EXPECT_EQ(Slurp("blt/ansi.bbs"),
            kAnsiHead + AnsiEntry("Ann Lee    ", "3", "420") + EmptyLines(12) + kAnsiTail);
  EXPECT_EQ(Slurp("blt/plain.bbs"), kPlainHead + PlainEntry("Ann Lee    ", "3", "420") + "\r\n");
}

// The reading stays as it was; the line that cut the path is named first.
TEST_F(BuildTest, ALineWithACommaInItsPathIsNamed) {
  Put("tandral.cfg",
      "door.sys\r\nBoard\r\nJoe\r\nSysop\r\nx\r\nblt,a/ansi.bbs\r\n\"blt,b/plain.bbs\"\r\n");
  Put("player.dat", PlayerFile({{"Ann Lee", 3, 420}}, 1));
  std::vector<std::string> told;
  EXPECT_THROW(BuildBulletins("tandral.cfg", [&](const std::string& n) { told.push_back(n); }),
               BulletinFailure);
  EXPECT_EQ(told, std::vector<std::string>{CrowdedPathNotice("tandral.cfg", 6)});
}

TEST_F(BuildTest, MissingFilesAreToldAndNothingIsWritten) {
  EXPECT_THROW(BuildBulletins(""), BulletinFailure);
  EXPECT_THROW(BuildBulletins("missing.cfg"), BulletinFailure);
  Put("tandral.cfg", "door.sys\r\nBoard\r\nJoe\r\nSysop\r\nx\r\nansi.bbs\r\nplain.bbs\r\n");
  try {
    BuildBulletins("tandral.cfg");
    FAIL() << "no failure";
  } catch (const BulletinFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("player.dat"), std::string::npos);
  }
  // The players are read before either bulletin is opened for writing; otherwise a failed run
  // would leave an empty file here or wipe an earlier bulletin.
  EXPECT_FALSE(fs::exists("ansi.bbs"));
  EXPECT_FALSE(fs::exists("plain.bbs"));
}

}  // namespace
