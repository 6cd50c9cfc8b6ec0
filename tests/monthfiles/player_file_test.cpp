// player.dat and hiscore.dat: what reads back as written, what is damage, long names, and the
// merged save when other nodes save between its steps.

#include "monthfiles/player_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/work_dir.h"
#include "monthfiles/month_lock.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test its own work directory, so the month's files and the lock are reached by their
// plain names. The helpers play both sides of a shared save: one node's table is read and held in
// the test, while OtherNodeSaves changes the file behind it. Slurp then compares the bytes on
// disk, and ExpectSameTable the tables in memory.
class PlayerFileTest : public ::testing::Test {
 protected:
  // The result is dereferenced unchecked, so the lock must be free when this is called. A test
  // that holds it must let it go before a further save.
  static FileLock Lock() { return *FileLock::TryTake(kMonthLockFile); }
  static void Put(const std::string& content) { WriteTestFile(kPlayerFile, content); }
  static std::string Slurp(const std::string& name = kPlayerFile) { return ReadTestFile(name); }
  static std::vector<PlayerRecord> Records(const PlayerTable& table) {
    std::vector<PlayerRecord> records;
    for (size_t i = 0; i < table.Count(); ++i) records.push_back(table.Record(i));
    return records;
  }
  // Compares record by record in table order, so two tables with the same records in another order
  // differ. The size check is an ASSERT because the loop indexes both lists by the first one's
  // length.
  static void ExpectSameTable(const PlayerTable& a, const PlayerTable& b, const std::string& what) {
    EXPECT_EQ(a.fileDate, b.fileDate) << what;
    const std::vector<PlayerRecord> ra = Records(a);
    const std::vector<PlayerRecord> rb = Records(b);
    ASSERT_EQ(ra.size(), rb.size()) << what;
    for (size_t i = 0; i < ra.size(); ++i) {
      EXPECT_EQ(ra[i].name, rb[i].name) << what << " " << i;
      EXPECT_EQ(ra[i].lastPlayDate, rb[i].lastPlayDate) << what << " " << i;
      EXPECT_EQ(ra[i].monthScore, rb[i].monthScore) << what << " " << i;
      EXPECT_EQ(ra[i].daysPlayed, rb[i].daysPlayed) << what << " " << i;
    }
  }
  // Another node's whole save of its caller's record.
  static void OtherNodeSaves(const PlayerRecord& record) {
    // Reads a table of its own, which leaves the test's table as stale as a real second node
    // would. The save takes the month lock, so the caller must not be holding it.
    PlayerTable other = ReadPlayerTable();
    ASSERT_TRUE(SaveMerged(other, RecordChange{record.name, record}, Lock));
  }
  static std::vector<std::string> Temporaries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
      // The path keeps its directory part, so a name from this list can be passed straight to
      // Slurp.
      if (TemporaryTarget(entry.path().filename().string())) names.push_back(entry.path());
    }
    return names;
  }
  ScopedWorkDir work_;
};

// The smallest full file: the date line, the count between blanks, then name, last play date,
// month score and days played, highest score first.
const char* const kTwo =
    "12-01-1995\r\n 2 \r\n\"Ann\",\"12-20-1995\",500,3\r\n\"Bob\",\"12-19-1995\",300,2\r\n";

TEST_F(PlayerFileTest, LoadChangeOneRecordSaveReloadGivesTheSameTable) {
  const std::vector<std::string> fixtures = {
      // The door's own.
      kTwo,
      // Hand-edited: blanks, bare items, a lone LF, a date with a double quote, a fraction.
      "  12-01-1995\r\n3\r\n Ann , 12-20-1995 , 500 , 3\r\n\"Bob\",12\"19,300,2\n"
      "\"Cy, Jr.\",\"12-21-1995\",0.00001,0\r\n",
      // A first line that needs its quotes, scores beyond seven digits.
      "\"12-01-1995, a Friday\"\r\n 2 \r\n\"Dee\",\"12-20-1995\",1234567.5,4\r\n"
      "\"Eve\",\"x\",2000000000000000,31\r\n",
      // A name longer than is kept.
      "12-01-1995\r\n 1 \r\n\"" + std::string(50, 'n') + "\",\"12-20-1995\",10,1\r\n",
  };
  // Every fixture goes through the same round: read, change the last record, save, reload.
  // SaveMerged leaves the merged result in the table it was given, so that table is what the
  // reloaded one must equal.
  for (const std::string& fixture : fixtures) {
    Put(fixture);
    PlayerTable table = ReadPlayerTable();
    PlayerRecord changed = table.Record(table.Count() - 1);
    changed.monthScore += 10;
    changed.lastPlayDate = "12-22-1995";
    // Days played may not pass 31, as 32 is refused as damage on reading. A record already at 31
    // therefore steps down to 30 and still counts as changed.
    changed.daysPlayed = changed.daysPlayed == 31 ? 30 : changed.daysPlayed + 1;
    ASSERT_TRUE(SaveMerged(table, RecordChange{changed.name, changed}, Lock)) << fixture;
    const PlayerTable reloaded = ReadPlayerTable();
    ExpectSameTable(reloaded, table, fixture);
    EXPECT_NE(reloaded.Find(changed.name), std::string::npos) << fixture;

    // Saved again as it is: the same bytes.
    const std::string saved = Slurp();
    ASSERT_TRUE(SaveMerged(table, std::nullopt, Lock)) << fixture;
    EXPECT_EQ(Slurp(), saved) << fixture;
  }
}

TEST_F(PlayerFileTest, EveryValueIsSavedSoThatItLoadsBackTheSame) {
  // The records are out of score order on purpose: the save must write them as D, C, A, E, B. C's
  // date holds a double quote and so goes out bare, and the scores are written in plain digits,
  // without an exponent, whatever their size.
  Put("12-01-1995\r\n 5 \r\n"
      "\"A\",\"12-20-1995\",1234567.5,1\r\n"
      "\"B\",\"12-20-1995\",0.00001,1\r\n"
      "\"C\",12\"21,2000000000000000,1\r\n"
      "\"D\",\"12-20-1995\",10000000000000000303786028427003666890752,1\r\n"
      "\"E\",\"12-20-1995\",420,1\r\n");
  PlayerTable table = ReadPlayerTable();
  // Copied before the save, so that the reloaded values are compared with those first read and not
  // with anything the save did to the table. The comparison goes by name because the order
  // changes.
  const std::vector<PlayerRecord> read = Records(table);
  ASSERT_TRUE(SaveMerged(table, std::nullopt, Lock));
  EXPECT_EQ(Slurp(),
            "12-01-1995\r\n 5 \r\n"
            "\"D\",\"12-20-1995\",10000000000000000303786028427003666890752,1\r\n"
            "\"C\",12\"21,2000000000000000,1\r\n"
            "\"A\",\"12-20-1995\",1234567.5,1\r\n"
            "\"E\",\"12-20-1995\",420,1\r\n"
            "\"B\",\"12-20-1995\",0.00001,1\r\n");
  const PlayerTable reloaded = ReadPlayerTable();
  for (const PlayerRecord& r : read) {
    const size_t at = reloaded.Find(r.name);
    ASSERT_NE(at, std::string::npos) << r.name;
    EXPECT_EQ(reloaded.MonthScore(at), r.monthScore) << r.name;
    EXPECT_EQ(reloaded.LastPlayDate(at), r.lastPlayDate) << r.name;
  }
}

TEST_F(PlayerFileTest, ANumberOutOfItsRangeIsDamageThatSaysWhere) {
  struct Case {
    std::string record;
    const char* what;
  };
  // Days played must be a whole number within its range, so -1, 32 and 1.5 all fail. Four hundred
  // nines are beyond the largest double, about 1.8e308. The last case lacks its fourth item, so
  // the file ends inside the record.
  const std::vector<Case> cases = {
      {"\"A\",\"12-20-1995\",10,-1000000000000000019884624838656", "days played"},
      {"\"A\",\"12-20-1995\",10,-1", "days played"},
      {"\"A\",\"12-20-1995\",10,32", "days played"},
      {"\"A\",\"12-20-1995\",10,1.5", "days played"},
      {"\"A\",\"12-20-1995\"," + std::string(400, '9') + ",1", "score"},
      {"\"A\",\"" + std::string(256, '1') + "\",10,1", "play date"},
      {"\"A\",\"12-20-1995\",10", "ends before its record 2"},
  };
  for (const Case& c : cases) {
    // A good record comes first, so the damaged one is number 2 and the message must count records
    // from one.
    Put("12-01-1995\r\n 2 \r\n\"Z\",\"12-20-1995\",20,1\r\n" + c.record + "\r\n");
    try {
      ReadPlayerTable();
      // Reached only when the read did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.record;
    } catch (const MonthFileFailure& failure) {
      EXPECT_EQ(failure.number, kMonthFileDamaged) << c.record;
      EXPECT_THAT(failure.what(), HasSubstr(c.what)) << c.record;
      EXPECT_THAT(failure.what(), HasSubstr("record 2")) << c.record;
    }
  }
  // The score file is held to the same limit: a score too large for a double is damage there too.
  WriteTestFile(kScoreFile, "\"Ann\"," + std::string(400, '9') + "\r\n");
  EXPECT_THROW(ReadScoreFile(), MonthFileFailure);
}

TEST_F(PlayerFileTest, ALongNameIsKeptToItsStoredLength) {
  Put("12-01-1995\r\n 1 \r\n\"" + std::string(5000, 'n') + "\",\"12-20-1995\",10,1\r\n");
  PlayerTable table = ReadPlayerTable();
  EXPECT_EQ(table.Name(0), std::string(kStoredNameLength, 'n'));
  // The caller's name is handed over at its full 200 characters, in the change as well as in the
  // record.
  const PlayerRecord caller{std::string(200, 'c'), "12-21-1995", 0, 1};
  ASSERT_TRUE(SaveMerged(table, RecordChange{caller.name, caller}, Lock));
  // The second save must find the record stored under the shortened name. If it looked for all 200
  // characters it would add another, and the count below would be 3 instead of 2.
  ASSERT_TRUE(SaveMerged(table, RecordChange{caller.name, caller}, Lock));
  EXPECT_EQ(Slurp(), "12-01-1995\r\n 2 \r\n\"" + std::string(36, 'n') +
                         "\",\"12-20-1995\",10,1\r\n\"" + std::string(36, 'c') +
                         "\",\"12-21-1995\",0,1\r\n");
}

TEST_F(PlayerFileTest, ASaveThatAnotherNodeOvertookStartsOverWithItsRecords) {
  Put(kTwo);
  PlayerTable mine = ReadPlayerTable();
  const RecordChange bob{"Bob", PlayerRecord{"Bob", "12-21-1995", 600, 3}};
  // Prepared without the lock, from the table as read. That leaves the gap in which the other
  // node's save lands.
  std::optional<PreparedSave> save = PrepareSave(mine, bob);
  ASSERT_TRUE(save);
  OtherNodeSaves({"Ann", "12-21-1995", 900, 4});
  {
    // The lock lives only in this block, because the SaveMerged below takes it again.
    const FileLock lock = Lock();
    // The file is no longer the one the table was read from. Committing would put Ann back to 500
    // and lose her 900.
    EXPECT_FALSE(CommitSave(mine, *save));
  }
  save.reset();
  EXPECT_EQ(
      Slurp(),
      "12-01-1995\r\n 2 \r\n\"Ann\",\"12-21-1995\",900,4\r\n\"Bob\",\"12-19-1995\",300,2\r\n");
  // The result is the changed record's place in the merged table. Bob's 600 comes second to Ann's
  // new 900, so it is 1; against the stale 500 he would have been first, at 0.
  EXPECT_EQ(SaveMerged(mine, bob, Lock), 1u);
  EXPECT_EQ(
      Slurp(),
      "12-01-1995\r\n 2 \r\n\"Ann\",\"12-21-1995\",900,4\r\n\"Bob\",\"12-21-1995\",600,3\r\n");
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(PlayerFileTest, ASavePreparedWhileAnotherNodeStartsIsKept) {
  Put(kTwo);
  PlayerTable table = ReadPlayerTable();
  std::optional<PreparedSave> save =
      PrepareSave(table, RecordChange{"Bob", PlayerRecord{"Bob", "12-21-1995", 600, 3}});
  ASSERT_TRUE(save);
  // The other node's start clears what crashes left, under the lock.
  {
    const FileLock lock = Lock();
    // The prepared save's temporary exists at this moment and is still wanted, so the clearing
    // must tell it from one that a crash left.
    RemoveLeftoverTemporaries();
  }
  {
    const FileLock lock = Lock();
    EXPECT_TRUE(CommitSave(table, *save));
  }
  EXPECT_THAT(Slurp(), HasSubstr("\"Bob\",\"12-21-1995\",600,3\r\n"));
}

TEST_F(PlayerFileTest, UnderTheLockTheNewFileIsAlreadyWrittenAndOnlyTakesThePlace) {
  Put(kTwo);
  PlayerTable mine = ReadPlayerTable();
  std::vector<std::string> whenLocked;
  ASSERT_TRUE(SaveMerged(mine, RecordChange{"Cy", PlayerRecord{"Cy", "12-21-1995", 400, 1}}, [&] {
    // Runs when the save asks for the lock, before it has it, and keeps what each temporary holds
    // at that point.
    for (const std::string& name : Temporaries()) whenLocked.push_back(Slurp(name));
    return Lock();
  }));
  // Equality with a list of one proves two things: there was a single temporary, and it already
  // held every byte of the final file.
  EXPECT_EQ(whenLocked, std::vector<std::string>{Slurp()});
  EXPECT_THAT(Slurp(),
              HasSubstr("\"Ann\",\"12-20-1995\",500,3\r\n\"Cy\",\"12-21-1995\",400,1\r\n"));
}

TEST_F(PlayerFileTest, ASaveOvertakenRoundAfterRoundEndsHoldingTheLockAndLosesNothing) {
  Put(kTwo);
  PlayerTable mine = ReadPlayerTable();
  int asked = 0;
  const auto lock = [&] {
    ++asked;
    // The other node saves before the lock is taken here, since its own save needs the same lock.
    // Rounds one to three are lost this way.
    if (asked <= 3)
      OtherNodeSaves({"Node " + std::to_string(asked), "12-21-1995", 10.0 * asked, 1});
    return Lock();
  };
  EXPECT_TRUE(
      SaveMerged(mine, RecordChange{"Bob", PlayerRecord{"Bob", "12-21-1995", 301, 3}}, lock));
  // Three lost rounds ask once each, and the fourth request is for the lock that is then held
  // through preparing and committing.
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(Slurp(),
            "12-01-1995\r\n 5 \r\n\"Ann\",\"12-20-1995\",500,3\r\n\"Bob\",\"12-21-1995\",301,3\r\n"
            "\"Node 3\",\"12-21-1995\",30,1\r\n\"Node 2\",\"12-21-1995\",20,1\r\n"
            "\"Node 1\",\"12-21-1995\",10,1\r\n");
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(PlayerFileTest, AFileOfAnotherMonthIsLeftAloneAndTheTableWithIt) {
  Put(kTwo);
  PlayerTable mine = ReadPlayerTable();
  const std::string newMonth = "01-01-1996\r\n 0 \r\n";
  ReplaceFile(kPlayerFile, newMonth);
  // An empty result means nothing was saved. The date line has changed, so a December score must
  // not enter the January file.
  EXPECT_EQ(SaveMerged(mine, RecordChange{"Bob", PlayerRecord{"Bob", "12-31-1995", 900, 3}}, Lock),
            std::nullopt);
  EXPECT_EQ(Slurp(), newMonth);
  EXPECT_EQ(mine.fileDate, "12-01-1995");
  EXPECT_EQ(mine.Count(), 2u);
}

TEST_F(PlayerFileTest, AReadersTableIsTheFileItOpenedThoughTheNameIsReplacedMeanwhile) {
  Put(kTwo);
  PlayerFileReader reader(kPlayerFile);
  ASSERT_EQ(reader.FileDate(), "12-01-1995");
  // Another node's maintenance between the month's check and the reading.
  ReplaceFile(kPlayerFile, "01-01-1996\r\n 0 \r\n");
  // The reader goes on with the file it opened, so date and records come from one month even
  // though the name now leads to another file.
  const PlayerTable table = ReadPlayerTable(reader);
  EXPECT_EQ(table.fileDate, "12-01-1995");
  ASSERT_EQ(table.Count(), 2u);
  EXPECT_EQ(table.Name(1), "Bob");
  EXPECT_FALSE(StillTheFile(table.source, kPlayerFile));
}

TEST_F(PlayerFileTest, ACallerWithAnEmptyNameHasOneRecordLikeAnyOther) {
  Put(kTwo);
  PlayerTable mine = ReadPlayerTable();
  // Three saves must leave three records: Ann, Bob and the empty name. Were an empty name taken
  // for no match, each save would add one and the count would reach 5.
  for (const double score : {0.0, 10.0, 20.0}) {
    ASSERT_TRUE(SaveMerged(mine, RecordChange{"", PlayerRecord{"", "12-21-1995", score, 1}}, Lock));
  }
  EXPECT_EQ(mine.Count(), 3u);
  EXPECT_THAT(Slurp(), HasSubstr("\r\n 3 \r\n"));
  // No change: the table as it is, sorted.
  EXPECT_EQ(SaveMerged(mine, std::nullopt, Lock), std::string::npos);
}

TEST_F(PlayerFileTest, TheMonthsWinnerIsTheFirstLineWhateverTheCount) {
  struct Case {
    const char* file;
    const char* name;
    double score;
  };
  // The count is 0 in most of these, yet a line after it still names the winner. A line with an
  // empty score gives Nobody, and a control byte in a name becomes a blank, so the Esc after "Eve
  // " leaves two.
  const Case cases[] = {
      {"00-00-00\r\n 0 \r\n\"Nobody\",\"00-00-00\",0\r\n", "Nobody", 0},
      {"12-01-1995\r\n 0 \r\n", "Nobody", 0},
      {kTwo, "Ann", 500},
      {"12-01-1995\r\n 0 \r\n\"Eve\",\"12-01-1995\",\r\n", "Nobody", 0},
      {"12-01-1995\r\n 0 \r\n\"Eve \x1b[2J\",\"12-01-1995\",70\r\n", "Eve  [2J", 70},
  };
  for (const Case& c : cases) {
    Put(c.file);
    const LastWinner winner = ReadMonthWinner();
    EXPECT_EQ(winner.name, c.name) << c.file;
    EXPECT_EQ(winner.score, c.score) << c.file;
  }
}

TEST_F(PlayerFileTest, ANewMonthAndANewInstallationByteForByte) {
  // Double quotes in the winner's name are stored as single ones, since the name itself is written
  // between double quotes.
  const PlayerTable month = StartNewMonth({"Ann \"A\"", 1234567.5}, "01-02-1996");
  EXPECT_EQ(Slurp(kScoreFile), "\"Ann 'A'\",1234567.5\r\n");
  EXPECT_EQ(Slurp(), "01-02-1996\r\n 0 \r\n");
  // The returned table is already tied to the file just written, so a save can follow without
  // reading it again.
  EXPECT_TRUE(StillTheFile(month.source, kPlayerFile));
  EXPECT_EQ(InitialPlayerFile(), "00-00-00\r\n 0 \r\n\"Nobody\",\"00-00-00\",0\r\n");
  EXPECT_EQ(InitialScoreFile(), "\"Nobody\",0\r\n");
}

}  // namespace

// The loop every change of the month's files goes through: what it does outside and under the
// lock, round by round, as the commits are lost.
TEST(ChangeMonthFiles, HoldsTheLockThroughoutOnlyAfterThreeLostRounds) {
  ScopedWorkDir work;
  struct Case {
    int lost;
    std::string steps;  // P prepare, L the lock taken, C commit
  };
  // With 5 lost, three rounds take and release the lock. Then it is taken once, before preparing,
  // and P and C repeat under it: two more losses and the commit that succeeds.
  const std::vector<Case> cases = {
      {0, "PLC"},
      {2, "PLCPLCPLC"},
      {3, "PLCPLCPLCLPC"},
      {5, "PLCPLCPLCLPCPCPC"},
  };
  for (const Case& c : cases) {
    std::string steps;
    int lost = c.lost;
    const bool done = ChangeMonthFiles(
        [&steps] {
          steps += 'L';
          return *FileLock::TryTake(kMonthLockFile);
        },
        [&steps] {
          steps += 'P';
          return true;
        },
        [&steps, &lost] {
          steps += 'C';
          // Fails as many times as the case says: with 2 it compares 2, 1 and 0, and the third
          // commit succeeds.
          return lost-- <= 0;
        });
    EXPECT_TRUE(done) << c.lost;
    EXPECT_EQ(steps, c.steps) << c.lost;
    // The lock is let go at the end.
    EXPECT_TRUE(FileLock::TryTake(kMonthLockFile)) << c.lost;
  }
}

TEST(ChangeMonthFiles, APrepareThatFindsNothingToDoEndsItWithoutTheLock) {
  ScopedWorkDir work;
  int locks = 0;
  // The commit would succeed if it were reached, so the false result comes from the prepare alone.
  EXPECT_FALSE(ChangeMonthFiles(
      [&locks] {
        ++locks;
        return *FileLock::TryTake(kMonthLockFile);
      },
      [] { return false; }, [] { return true; }));
  EXPECT_EQ(locks, 0);
}
