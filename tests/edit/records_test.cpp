// tandedit's changes of player.dat: the bytes each one leaves, what it refuses without
// writing, how it matches names, and what happens when another node saves in between.

#include "edit/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/work_dir.h"
#include "monthfiles/month_lock.h"
#include "monthfiles/player_file.h"

namespace {

// Tries each change of player.dat on a three-player month and compares the whole file afterwards,
// byte for byte. The RecordsTest fixture writes kMonth and a fresh score file; a change function
// is given a way to take the month lock, returns the message for the user and throws EditRefusal
// when it will not act. The later cases cover a name longer than a record stores, a save by
// another node in the middle of a change, and the two listings.
const char* const kMonth =
    "01-01-2027\r\n 3 \r\n\"Ann\",\"01-02-2027\",900,4\r\n\"Bob\",\"01-02-2027\",300,2\r\n"
    "\"J\x94rg\",\"01-01-2027\",100,1\r\n";

class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() {
    WriteTestFile(kPlayerFile, kMonth);
    WriteTestFile(kScoreFile, InitialScoreFile());
  }
  static FileLock Lock() { return *FileLock::TryTake(kMonthLockFile); }
  ScopedWorkDir work_;
};

TEST_F(RecordsTest, EachChangeLeavesTheDoorsBytes) {
  struct Case {
    std::string what;
    std::function<std::string()> change;
    std::string said;
    std::string file;
  };
  // The count line drops from 3 to 2 only where a record goes. A rename or a day given back leaves
  // the points alone, so the records keep their order by points.
  const std::vector<Case> cases = {
      {"remove", [] { return RemovePlayer("Bob", Lock); },
       "removed \"Bob\" (300 points, 2 days, last played 01-02-2027)",
       "01-01-2027\r\n 2 \r\n\"Ann\",\"01-02-2027\",900,4\r\n\"J\x94rg\",\"01-01-2027\",100,1\r\n"},
      {"rename", [] { return RenamePlayer("Bob", "Robert", Lock); },
       "renamed \"Bob\" to \"Robert\" (300 points, 2 days, last played 01-02-2027)",
       "01-01-2027\r\n 3 \r\n\"Ann\",\"01-02-2027\",900,4\r\n\"Robert\",\"01-02-2027\",300,2\r\n"
       "\"J\x94rg\",\"01-01-2027\",100,1\r\n"},
      {"give-day", [] { return GiveDayBack("Ann", Lock); },
       "gave \"Ann\" a day back: 3 of 4 days played, 900 points kept",
       "01-01-2027\r\n 3 \r\n\"Ann\",\"01-02-2027\",900,3\r\n\"Bob\",\"01-02-2027\",300,2\r\n"
       "\"J\x94rg\",\"01-01-2027\",100,1\r\n"},
      // Typed UTF-8 finds the CP437 name, and the message shows it as typed.
      {"typed name", [] { return RemovePlayer(TypedName("J\xc3\xb6rg"), Lock); },
       "removed \"J\xc3\xb6rg\" (100 points, 1 day, last played 01-01-2027)",
       "01-01-2027\r\n 2 \r\n\"Ann\",\"01-02-2027\",900,4\r\n\"Bob\",\"01-02-2027\",300,2\r\n"},
  };
  for (const Case& c : cases) {
    // Each case starts from the full month, since the one before has changed the file.
    WriteTestFile(kPlayerFile, kMonth);
    EXPECT_EQ(c.change(), c.said) << c.what;
    EXPECT_EQ(ReadTestFile(kPlayerFile), c.file) << c.what;
  }
}

TEST_F(RecordsTest, ARefusedChangeWritesNothing) {
  // One character past what a record stores, the shortest name a rename has to refuse for its
  // length.
  const std::string longName(kStoredNameLength + 1, 'x');
  const std::vector<std::pair<std::string, std::function<std::string()>>> cases = {
      {"remove: no such player", [] { return RemovePlayer("Zed", Lock); }},
      {"remove: case counts", [] { return RemovePlayer("ann", Lock); }},
      {"rename: no such player", [] { return RenamePlayer("Zed", "Zoe", Lock); }},
      {"rename: taken", [] { return RenamePlayer("Bob", "Ann", Lock); }},
      {"rename: a double quote", [] { return RenamePlayer("Bob", "B\"ob", Lock); }},
      {"rename: a control character", [] { return RenamePlayer("Bob", "B\x1b[2Job", Lock); }},
      {"rename: too long", [&longName] { return RenamePlayer("Bob", longName, Lock); }},
      {"rename: empty", [] { return RenamePlayer("Bob", "  ", Lock); }},
      {"rename: blanks at an end", [] { return RenamePlayer("Bob", "Bob ", Lock); }},
  };
  for (const auto& [what, change] : cases) {
    EXPECT_THROW(change(), EditRefusal) << what;
    EXPECT_EQ(ReadTestFile(kPlayerFile), kMonth) << what;
  }
  // With 0 days played there is none to give back, and the days must not go below 0.
  WriteTestFile(kPlayerFile, "01-01-2027\r\n 1 \r\n\"Ann\",\"01-02-2027\",0,0\r\n");
  EXPECT_THROW(GiveDayBack("Ann", Lock), EditRefusal);
  EXPECT_EQ(ReadTestFile(kPlayerFile), "01-01-2027\r\n 1 \r\n\"Ann\",\"01-02-2027\",0,0\r\n");
}

TEST_F(RecordsTest, ALongNameIsFoundByItsStoredForm) {
  WriteTestFile(kPlayerFile, "01-01-2027\r\n 1 \r\n\"" + std::string(kStoredNameLength, 'n') +
                                 "\",\"01-02-2027\",5,1\r\n");
  // Fifty letters are looked for, and the record holds kStoredNameLength of them. A name to look
  // up is matched in its stored form, whereas a rename refuses a new name that is too long.
  RemovePlayer(std::string(50, 'n'), Lock);
  EXPECT_EQ(ReadTestFile(kPlayerFile), "01-01-2027\r\n 0 \r\n");
}

// A node saves its caller while the change waits for the lock: the change is made again on the
// file that node wrote, and both are kept.
TEST_F(RecordsTest, ANodeSavingMeanwhileLosesNothing) {
  bool first = true;
  const MonthLockTaker lock = [&first] {
    if (first) {
      // The other node saves only the first time the lock is asked for. Without this it would save
      // again at each new attempt.
      first = false;
      PlayerTable other = ReadPlayerTable();
      const PlayerRecord cy{"Cy", "01-02-2027", 400, 1};
      EXPECT_TRUE(SaveMerged(other, RecordChange{cy.name, cy}, Lock));
    }
    return Lock();
  };
  RemovePlayer("Ann", lock);
  // Cy makes four records and Ann's removal three, so the count is 3 again. Cy's 400 points put
  // that record ahead of Bob's 300.
  EXPECT_EQ(ReadTestFile(kPlayerFile),
            "01-01-2027\r\n 3 \r\n\"Cy\",\"01-02-2027\",400,1\r\n\"Bob\",\"01-02-2027\",300,2\r\n"
            "\"J\x94rg\",\"01-01-2027\",100,1\r\n");
}

TEST_F(RecordsTest, TheListInTheTopTensOrder) {
  // The name stored with the CP437 byte 94 comes out as UTF-8, c3 b6, in both listings. The high
  // score is the one the fixture's InitialScoreFile holds, Nobody with 0.
  EXPECT_EQ(PlayerListJson(),
            "{\"month\": \"01-01-2027\", \"players\": [{\"place\": 1, \"name\": \"Ann\", "
            "\"score\": 900, \"days\": 4, \"lastPlayed\": \"01-02-2027\"}, {\"place\": 2, "
            "\"name\": \"Bob\", \"score\": 300, \"days\": 2, \"lastPlayed\": \"01-02-2027\"}, "
            "{\"place\": 3, \"name\": \"J\xc3\xb6rg\", \"score\": 100, \"days\": 1, "
            "\"lastPlayed\": \"01-01-2027\"}], \"highScore\": {\"name\": \"Nobody\", "
            "\"score\": 0}}\n");
  const std::string list = PlayerList();
  EXPECT_LT(list.find("Ann"), list.find("Bob"));
  EXPECT_NE(list.find("J\xc3\xb6rg"), std::string::npos);
}

}  // namespace
