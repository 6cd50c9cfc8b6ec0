// The monthly turn-over.

#include "game/maintenance.h"

#include <gtest/gtest.h>

#include "door/screen/output.h"
#include "game/records.h"
#include "game/visit_month_files.h"
#include "records_fixture.h"

namespace {

// Checks the monthly turn-over by its results in the door's directory: player.dat gets a header
// with today's date and no players, its leader goes into hiscore.dat, and a new deal set replaces
// the old one. ReadPlayerHeader has to come first, since CheckMonthlyMaintenance judges by the
// date it read. The date is set by the test, so the outcome rests on the file's date alone.
class MaintenanceTest : public RecordsFixture {
 protected:
  MaintenanceTest() {
    SetDate(1995, 12, 21);
    Game().handsPerDay = 3;
  }
  // December's 31 days at 3 hands make 93 files. A deal lists 52 cards, one a line with a blank on
  // either side: 9 lines of 5 bytes and 43 of 6 make 303.
  static void ExpectNewMonthSet() {
    for (int n = 1; n <= 93; ++n) {
      const std::string name = std::to_string(n) + ".crd";
      ASSERT_TRUE(std::filesystem::exists(name)) << name;
      EXPECT_EQ(std::filesystem::file_size(name), 303u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("94.crd"));
    EXPECT_FALSE(std::filesystem::exists("x.crd"));
  }
  // The mask keeps the blink bit and the text colour: 0x80 and 0x0e.
  void ExpectMaintenanceMessage(bool shown) {
    EXPECT_EQ(Text(2, 2, 30) == "Running Monthly Maintenance...", shown);
    if (shown) {
      EXPECT_EQ(Attr(2, 2) & 0x8f, 0x8e);  // blinking yellow
    }
  }
};

// The control character in the first name comes out as a blank when the winner is written to
// hiscore.dat.
const char kMonthFile[] =
    "12-01-1995\r\n 2 \r\n\"Ann \x01Lee\",\"12-20-1995\",420,3\r\n\"Bob\",\"12-19-1995\",70,1\r\n";

TEST_F(MaintenanceTest, FirstStartAfterTandinitResetsTheMonth) {
  WriteFile("player.dat", kInitialPlayerDat);
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  WriteFile("x.crd", "");
  WriteFile("notes.txt", "sysop's notes");
  ReadPlayerHeader();
  CheckMonthlyMaintenance();
  ExpectMaintenanceMessage(true);
  EXPECT_EQ(ReadFile("hiscore.dat"), "\"Nobody\",0\r\n");
  EXPECT_EQ(ReadFile("player.dat"), "12-21-1995\r\n 0 \r\n");
  ExpectNewMonthSet();
  EXPECT_EQ(ReadFile("notes.txt"), "sysop's notes");
  // The four are player.dat, hiscore.dat, notes.txt and the lock file; x.crd has gone with the old
  // deals.
  EXPECT_EQ(Names().size(), 93u + 4u);  // and the lock file
  LoadScoreFiles();
  EXPECT_EQ(Game().table.fileDate, "12-21-1995");
  EXPECT_EQ(Game().table.Count(), 0);
  EXPECT_EQ(Game().winner.name, "Nobody");
}

TEST_F(MaintenanceTest, OnlyAnotherMonthOrYearResets) {
  struct Case {
    const char* fileDate;
    bool resets;
  };
  const Case cases[] = {
      {"12-21-1995", false}, {"12-01-1995", false}, {"12-31-1995", false}, {"12-01-1994", true},
      {"11-30-1995", true},  {"01-21-1995", true},  {"00-00-00", true},    {"12-01-1996", true},
  };
  for (const Case& c : cases) {
    for (const std::string& name : Names()) std::filesystem::remove_all(name);
    std::string month = kMonthFile;
    month.replace(0, 10, c.fileDate);
    WriteFile("player.dat", month);
    WriteFile("hiscore.dat", "\"Carol\",900\r\n");
    for (int n = 1; n <= 93; ++n) WriteFile(std::to_string(n) + ".crd", "old deal");
    Game() = GameState{};
    Game().handsPerDay = 3;
    // Wipes the message of the case before, which would otherwise be taken for this one's.
    DoorCls(0);
    ReadPlayerHeader();
    CheckMonthlyMaintenance();
    ExpectMaintenanceMessage(c.resets);
    if (c.resets) {
      EXPECT_EQ(ReadFile("hiscore.dat"), "\"Ann  Lee\",420\r\n") << c.fileDate;
      EXPECT_EQ(ReadFile("player.dat"), "12-21-1995\r\n 0 \r\n") << c.fileDate;
      ExpectNewMonthSet();
    } else {
      EXPECT_EQ(ReadFile("player.dat"), month) << c.fileDate;
      EXPECT_EQ(ReadFile("hiscore.dat"), "\"Carol\",900\r\n") << c.fileDate;
      for (int n = 1; n <= 93; ++n) {
        EXPECT_EQ(ReadFile(std::to_string(n) + ".crd"), "old deal") << c.fileDate;
      }
      // Here notes.txt is missing, so three files stand beside the deals.
      EXPECT_EQ(Names().size(), 93u + 3u) << c.fileDate;  // and the lock file
    }
  }
}

TEST_F(MaintenanceTest, AMonthWithoutPlayersWasWonByItsRecordLineOrByNobody) {
  struct Case {
    const char* records;
    const char* hiscore;
  };
  const Case cases[] = {
      {"", "\"Nobody\",0\r\n"},
      // A line that the count does not name, as a hand-edited file may hold.
      {"\"Eve\",\"12-01-1995\",70\r\n", "\"Eve\",70\r\n"},
  };
  // A new year, so that the December file of both cases is due to be closed.
  SetDate(1996, 1, 2);
  for (const Case& c : cases) {
    Game() = GameState{};
    WriteFile("player.dat", std::string("12-21-1995\r\n 0 \r\n") + c.records);
    WriteFile("hiscore.dat", "\"Carol\",900\r\n");
    ReadPlayerHeader();
    CheckMonthlyMaintenance();
    EXPECT_EQ(ReadFile("hiscore.dat"), c.hiscore) << c.records;
    EXPECT_EQ(ReadFile("player.dat"), "01-02-1996\r\n 0 \r\n") << c.records;
  }
}

}  // namespace
