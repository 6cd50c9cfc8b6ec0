// player.dat and hiscore.dat read and saved, byte for byte, and names in their stored form.

#include "game/records.h"

#include <gtest/gtest.h>

#include "door/visit/exit.h"
#include "game/visit_month_files.h"
#include "platform/errors.h"
#include "records_fixture.h"

namespace {

// Drives the code that reads and saves player.dat and hiscore.dat and compares the results byte
// for byte. A test fills the table in the global Game() or writes the files itself, calls
// ReadPlayerHeader, LoadScoreFiles or SavePlayerFile, then looks at the file text or at the table.
// Table starts the table afresh while Playing adds to what is there, so Table has to come first.
// The failing files run inside RunDoorProgram, and the test reads what the caller was sent and
// what went to HINJO.ERR.
class PlayerFilesTest : public RecordsFixture {
 protected:
  // The table in memory and on disk, as a visit finds it.
  static void Table(const std::vector<PlayerRecord>& records) {
    // A new PlayerTable drops the records of an earlier call; the sort test calls this once per
    // case and would otherwise see the cases pile up.
    Game().table = PlayerTable{};
    Game().table.fileDate = "12-01-1995";
    for (const PlayerRecord& r : records) Game().table.Append(r);
    PutTableOnDisk();
  }
  // The caller's record in play, as eligibility leaves it.
  static void Playing(const PlayerRecord& record) {
    Game().player = record;
    Game().table.Append(record);
    // Read after the append, so currentPlayer is the record's place counted from one: with one
    // record already in the table the caller becomes 2.
    Game().currentPlayer = static_cast<int>(Game().table.Count());
  }
  static std::vector<std::string> NamesInOrder() {
    std::vector<std::string> names;
    for (size_t i = 0; i < Game().table.Count(); ++i) names.emplace_back(Game().table.Name(i));
    return names;
  }
};

TEST_F(PlayerFilesTest, FileFromTandinitLoadsAsAnEmptyTable) {
  WriteFile("player.dat", kInitialPlayerDat);
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  ReadPlayerHeader();
  EXPECT_EQ(Game().table.fileDate, "00-00-00");
  // The count of 0 in the header rules, although a "Nobody" line follows it in the file; that line
  // must not become a player.
  EXPECT_EQ(Game().table.Count(), 0u);
  LoadScoreFiles();
  EXPECT_EQ(Game().table.Count(), 0u);
  // The winner comes from hiscore.dat, which ReadPlayerHeader did not need; LoadScoreFiles reads
  // both files.
  EXPECT_EQ(Game().winner.name, "Nobody");
  EXPECT_EQ(Game().winner.score, 0);
}

TEST_F(PlayerFilesTest, HeaderGivesTheDateAndTheCount) {
  WriteFile("player.dat",
            "12-01-1995\r\n 2 \r\n\"A\",\"12-02-1995\",10,1\r\n\"B\",\"12-03-1995\",0,1\r\n");
  // The count stands between blanks in the file, as " 2 ", and must still be read as a number.
  ReadPlayerHeader();
  EXPECT_EQ(Game().table.fileDate, "12-01-1995");
  EXPECT_EQ(Game().table.Count(), 2u);
}

TEST_F(PlayerFilesTest, SaveWritesTheFileByteForByte) {
  Table({{"Ann Lee", "12-20-1995", 420, 3}});
  SavePlayerFile();
  // Names and dates are quoted, scores and days are bare, and the count keeps a blank on either
  // side. The first line is the table's fileDate, not the date of a record.
  EXPECT_EQ(ReadFile("player.dat"), "12-01-1995\r\n 1 \r\n\"Ann Lee\",\"12-20-1995\",420,3\r\n");
  // The second save is shorter than the first, so the file must be replaced: a leftover of Ann
  // Lee's line would show after the count of 0.
  Table({});
  SavePlayerFile();
  EXPECT_EQ(ReadFile("player.dat"), "12-01-1995\r\n 0 \r\n");
}

TEST_F(PlayerFilesTest, SaveSortsHighestFirstAndKeepsTiesInOrder) {
  struct Case {
    std::vector<double> scores;
    std::vector<std::string> order;
  };
  // In the second case the scores 10, 20, 20, 5, 20 belong to p1 to p5. The three with 20 come
  // first in their old order p2, p3, p5, then p1 with 10 and p4 with 5, so the sort has to be
  // stable.
  const Case cases[] = {
      {{20, 20, 20}, {"p1", "p2", "p3"}},
      {{10, 20, 20, 5, 20}, {"p2", "p3", "p5", "p1", "p4"}},
      {{0, 0, 1250}, {"p3", "p1", "p2"}},
      {{5}, {"p1"}},
      {{1, 2, 3, 4}, {"p4", "p3", "p2", "p1"}},
  };
  for (const Case& c : cases) {
    std::vector<PlayerRecord> records;
    for (size_t i = 0; i < c.scores.size(); ++i) {
      // Name, date and days are all made from the same index, so a record whose fields were mixed
      // up in the sort gives itself away. The day has one digit after the zero, which limits a
      // case to nine scores.
      records.push_back({"p" + std::to_string(i + 1), "12-0" + std::to_string(i + 1) + "-1995",
                         c.scores[i], static_cast<int>(i + 1)});
    }
    Table(records);
    SavePlayerFile();
    EXPECT_EQ(NamesInOrder(), c.order);
    // The whole record moves with its score.
    for (size_t at = 0; at < Game().table.Count(); ++at) {
      const PlayerRecord r = Game().table.Record(at);
      // Gets the record's original index back from its name: "p3" gives 3 - 1 = 2, the place of
      // its score in the case.
      const size_t i = std::stoul(r.name.substr(1)) - 1;
      EXPECT_EQ(r.monthScore, c.scores[i]);
      EXPECT_EQ(r.daysPlayed, static_cast<int>(i + 1));
      EXPECT_EQ(r.lastPlayDate, "12-0" + std::to_string(i + 1) + "-1995");
    }
    // LoadScoreFiles fails without a hiscore.dat. The load must replace the table, since records
    // added to those in memory would make the list of names too long.
    WriteFile("hiscore.dat", kInitialHiscoreDat);
    LoadScoreFiles();
    EXPECT_EQ(NamesInOrder(), c.order);
  }
}

TEST_F(PlayerFilesTest, NamesSurviveASaveAndALoadInTheStoredForm) {
  Table({{"Smith, John", "12-20-1995", 30, 1}});
  // The scores fall from 30 to 0 in the order the callers are added, so the sort at each save
  // leaves the lines in that order.
  for (const PlayerRecord& caller : {PlayerRecord{"Joe \"Ace\" Cool", "12-20-1995", 20, 1},
                                     PlayerRecord{"Evil\x1b[2J\x07Name", "12-20-1995", 10, 1},
                                     PlayerRecord{"", "12-20-1995", 0, 1}}) {
    Playing(caller);
    SavePlayerFile();
  }
  // A comma may stay because the name is quoted. Double quotes become single ones, and the control
  // bytes 1b and 07 each become a blank, so "[2J" is left as plain text. An empty name is kept as
  // "".
  EXPECT_EQ(ReadFile("player.dat"),
            "12-01-1995\r\n 4 \r\n"
            "\"Smith, John\",\"12-20-1995\",30,1\r\n"
            "\"Joe 'Ace' Cool\",\"12-20-1995\",20,1\r\n"
            "\"Evil [2J Name\",\"12-20-1995\",10,1\r\n"
            "\"\",\"12-20-1995\",0,1\r\n");
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  // Clears the names still in memory, so those compared below can come only from the file.
  Game() = GameState{};
  LoadScoreFiles();
  EXPECT_EQ(NamesInOrder(),
            (std::vector<std::string>{"Smith, John", "Joe 'Ace' Cool", "Evil [2J Name", ""}));
}

TEST_F(PlayerFilesTest, MissingOrShortFilesTellTheSysopAndWriteNothing) {
  struct Case {
    const char* playerDat;  // nullptr: missing
    const char* hiscoreDat;
    bool header;  // ReadPlayerHeader fails, else LoadScoreFiles
    const char* logged;
    const char* named;  // the log's second line: the file and why
  };
  const Case cases[] = {
      {nullptr, kInitialHiscoreDat, true, "ERROR #  53  in Line 210 ",
       "cannot open player.dat: No such file or directory"},
      {"00-00-00\r\n", kInitialHiscoreDat, true, "ERROR #  62  in Line 210 ",
       "player.dat is damaged: it holds no player count"},
      {"", kInitialHiscoreDat, true, "ERROR #  62  in Line 210 ",
       "player.dat is damaged: it holds no date"},
      {kInitialPlayerDat, nullptr, false, "ERROR #  53  in Line 220 ",
       "cannot open hiscore.dat: No such file or directory"},
      {kInitialPlayerDat, "\"Nobody\"\r\n", false, "ERROR #  62  in Line 220 ",
       "hiscore.dat is damaged: it ends before its winner"},
      {"12-01-1995\r\n 2 \r\n\"A\",\"12-02-1995\",10,1\r\n", kInitialHiscoreDat, false,
       "ERROR #  62  in Line 210 ", "player.dat is damaged: it ends before its record 2"},
  };
  RemoteCaller();
  for (const Case& c : cases) {
    std::filesystem::remove("player.dat");
    std::filesystem::remove("hiscore.dat");
    // A log left by the case before could satisfy the searches below.
    std::filesystem::remove("HINJO.ERR");
    if (c.playerDat) WriteFile("player.dat", c.playerDat);
    if (c.hiscoreDat) WriteFile("hiscore.dat", c.hiscoreDat);
    Sent().clear();
    if (c.header) {
      // The failure is dealt with inside the run: the caller gets a message, the log gets the
      // reason, and the exit status is still 0.
      EXPECT_EQ(RunDoorProgram([] { ReadPlayerHeader(); }), 0);
    } else {
      EXPECT_EQ(RunDoorProgram([] { LoadScoreFiles(); }), 0);
    }
    EXPECT_NE(Sent().find("Player files missing or damaged: run tandinit in the door's directory"),
              std::string::npos);
    EXPECT_NE(Sent().find("(tandinit starts the month afresh, without its scores)"),
              std::string::npos);
    EXPECT_NE(ReadFile("HINJO.ERR").find(c.logged), std::string::npos) << ReadFile("HINJO.ERR");
    // The line start before the text and " ON " after it pin the whole reason, so extra words at
    // either end would fail.
    EXPECT_NE(ReadFile("HINJO.ERR").find(std::string("\r\nHinjo: ") + c.named + " ON "),
              std::string::npos)
        << ReadFile("HINJO.ERR");
    // A file that was missing must still be missing; the failed run may not create a fresh one in
    // its place.
    EXPECT_EQ(std::filesystem::exists("player.dat"), c.playerDat != nullptr);
    EXPECT_EQ(std::filesystem::exists("hiscore.dat"), c.hiscoreDat != nullptr);
    if (c.playerDat) {
      EXPECT_EQ(ReadFile("player.dat"), c.playerDat);
    }
  }
}

// A file that is there but cannot be read (a directory of its name stands for one kept from
// the door, as root reads any file) is never told as missing: tandinit would wipe the month.
TEST_F(PlayerFilesTest, AFileThereButUnreadableIsToldSoWithWhatToRun) {
  struct Case {
    const char* unreadable;
    bool header;
    const char* logged;
  };
  const Case cases[] = {
      {"player.dat", true, "ERROR #  70  in Line 210 "},
      {"hiscore.dat", false, "ERROR #  70  in Line 220 "},
  };
  RemoteCaller();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unreadable);
    std::filesystem::remove("HINJO.ERR");
    WriteFile("player.dat", kInitialPlayerDat);
    WriteFile("hiscore.dat", kInitialHiscoreDat);
    // Both files are written whole first and then one is swapped for a directory, so the other
    // cannot be the cause of the failure.
    std::filesystem::remove(c.unreadable);
    std::filesystem::create_directory(c.unreadable);
    Sent().clear();
    if (c.header) {
      EXPECT_EQ(RunDoorProgram([] { ReadPlayerHeader(); }), 0);
    } else {
      EXPECT_EQ(RunDoorProgram([] { LoadScoreFiles(); }), 0);
    }
    EXPECT_NE(Sent().find("Player files there but the door cannot use them"), std::string::npos);
    // No advice to run tandinit may reach the caller here, in contrast to the missing and short
    // files above.
    EXPECT_EQ(Sent().find("tandinit"), std::string::npos);
    const std::string log = ReadFile("HINJO.ERR");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("\r\nHinjo: cannot read ") + c.unreadable +
                       ": Is a directory; as root run: chown -R "),
              std::string::npos)
        << log;
    // Takes the empty directory away, so that the next case can write a plain file under that
    // name.
    std::filesystem::remove(c.unreadable);
  }
}

}  // namespace
