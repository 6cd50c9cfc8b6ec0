// tandedit's view of a league: the check of the tables and records a board holds, the repair
// that sets a bad one aside for the league to make again, and when each board was last heard
// from.

#include "edit/league_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/work_dir.h"
#include "league/failure.h"
#include "league/hub.h"
#include "league/league_fixture.h"
#include "league/member.h"
#include "league/reader_record.h"
#include "league/spool.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks the league files a board holds, mostly through CheckLeagueFiles, whose first argument
// chooses between telling (false) and repairing (true). The member cases take hub tables through a
// toss, spoil a table or record on disk, and then follow it through the verdict, the move to
// kBadFolder and the next toss. The time is passed in, so the names of files set aside, which end
// in it, can be predicted. A last case runs the hub on one score packet and reads the list of
// boards from LeagueReport.
std::time_t MidMarch2024() {
  return league_test::LocalTime(2024, 3, 15, 12);
}

// Asked whether to go on waiting for a lock, it says no, so a lock held elsewhere makes the call
// give up at once.
bool NoWait() {
  return false;
}

// Null means the check said nothing of the file, as for a table that is gone. The pointer leads
// into verdicts and is good only as long as that vector lives.
const FileVerdict* VerdictOn(const std::vector<FileVerdict>& verdicts, const std::string& file) {
  for (const FileVerdict& verdict : verdicts) {
    if (verdict.file == file) return &verdict;
  }
  return nullptr;
}

void ExpectAllSound(const std::vector<FileVerdict>& verdicts) {
  for (const FileVerdict& verdict : verdicts) {
    EXPECT_TRUE(verdict.sound) << verdict.file << ": " << verdict.what;
  }
}

// The stamp cut off is 10 + 1 + 8 + 1 + 5 + 1 = 26 characters with its blanks. substr throws on a
// line shorter than that.
std::string LastLogLine() {
  const std::vector<std::string> lines = SplitLines(ReadTestFile(kLeagueLogFile));
  // Past "MM-DD-YYYY HH:MM:SS +HHMM ".
  return lines.empty() ? "" : lines.back().substr(26);
}

// A member, 21:1/101, in the working directory, that took the hub's tables of February and
// March.
class MemberLeagueCheck : public ::testing::Test {
 protected:
  // The folders and the configuration must be there before the first Take, which writes to inbound
  // and tosses with config_. Afterwards February is held at sequence 1 with 50 points and March at
  // sequence 2 with 200; firstMarch_ keeps the replaced March table, sequence 1 with 100, for
  // replays.
  MemberLeagueCheck() {
    fs::create_directories("outbound");
    fs::create_directories("inbound");
    WriteConfigText(
        league_test::MemberConfigText(work_.path.string(), "21:1/101", league_test::kKey101));
    config_ = *ReadLeagueConfig();
    EXPECT_EQ(Take(Table({2024, 2}, 50, 1)).taken, 1);
    firstMarch_ = Table({2024, 3}, 100, 1);
    EXPECT_EQ(Take(firstMarch_).taken, 1);
    EXPECT_EQ(Take(Table({2024, 3}, 200, 2)).taken, 1);
  }

  static std::string Table(Month month, int score, std::uint64_t sequence) {
    return league_test::HubTableText(
        "21:1/101", month, sequence,
        {{"21:1/101", league_test::kKey101, "The Card Table", {{"Ann", score, 1}}, sequence}});
  }
  // The inbound name is the same each time, so the log lines in these tests speak of jy5o0001.ttb
  // whichever table was sent.
  TossOutcome Take(const std::string& table) {
    WriteTestFile("inbound/jy5o0001.ttb", table);
    return TossTables(config_, MidMarch2024(), NoWait);
  }

  ScopedWorkDir work_;
  LeagueConfig config_;
  std::string firstMarch_;
};

TEST_F(MemberLeagueCheck, ATableThatDoesNotVerifyIsToldThenMovedAsideAndTheOthersKept) {
  const std::string march = TablePath({2024, 3});
  const std::string february = ReadTestFile(TablePath({2024, 2}));
  const std::string good = ReadTestFile(march);
  std::string altered = good;
  // Ann becomes Enn: the length stays the same and only the signed content differs.
  altered[altered.find("Ann")] = 'E';
  const std::string byAnother =
      LeagueTableText(ReadLeagueTable(good), league_test::Signer(league_test::kKey102));
  struct Case {
    const char* why;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"a byte changed", altered},
      {"cut short", good.substr(0, good.size() / 2)},
      {"signed by another than the hub", byAnother},
      {"empty", ""},
  };
  std::time_t now = MidMarch2024();
  for (const Case& c : cases) {
    WriteTestFile(march, c.content);
    const std::vector<FileVerdict> told = CheckLeagueFiles(false, now, NoWait);
    const FileVerdict* verdict = VerdictOn(told, march);
    ASSERT_NE(verdict, nullptr) << c.why;
    EXPECT_FALSE(verdict->sound) << c.why;
    EXPECT_THAT(verdict->what, StartsWith("does not verify or cannot be read")) << c.why;
    EXPECT_EQ(ReadTestFile(march), c.content) << c.why;
    for (const FileVerdict& other : told) {
      if (other.file != march) {
        EXPECT_TRUE(other.sound) << c.why << ": " << other.file;
      }
    }

    // The name of the file set aside ends in the time, and this test leaves the earlier ones in
    // kBadFolder, so each round needs a second of its own: the four repairs run 1 to 4 seconds
    // after the starting time.
    ++now;
    const std::vector<FileVerdict> repaired = CheckLeagueFiles(true, now, NoWait);
    const std::string aside = std::string(kBadFolder) + "/2024-03.ttb." + std::to_string(now);
    ASSERT_NE(VerdictOn(repaired, march), nullptr) << c.why;
    EXPECT_EQ(VerdictOn(repaired, march)->what, "repaired: moved to " + aside) << c.why;
    ExpectAllSound(repaired);
    EXPECT_FALSE(fs::exists(march)) << c.why;
    EXPECT_EQ(ReadTestFile(aside), c.content) << c.why;
    EXPECT_EQ(ReadTestFile(TablePath({2024, 2})), february) << c.why;

    // A table set aside is no longer looked at: the next check has no verdict on it rather than an
    // unsound one.
    const std::vector<FileVerdict> after = CheckLeagueFiles(false, now, NoWait);
    EXPECT_EQ(VerdictOn(after, march), nullptr) << c.why;
    ExpectAllSound(after);
  }
  // The hub's next table takes its place.
  EXPECT_EQ(Take(Table({2024, 3}, 300, 3)).taken, 1);
  ExpectAllSound(CheckLeagueFiles(false, now, NoWait));
}

TEST_F(MemberLeagueCheck, ADamagedRecordIsToldMovedAsideAndRebuiltAndAReplayIsStillRefused) {
  for (const char* record : {kTakenFile, kBoardsFile}) {
    const std::string damaged =
        std::string(record == kTakenFile ? "TANDRAL-TAKEN 2" : "TANDRAL-BOARDS 2") + "\r\nx";
    WriteTestFile(record, damaged);
    const std::vector<FileVerdict> told = CheckLeagueFiles(false, MidMarch2024(), NoWait);
    ASSERT_NE(VerdictOn(told, record), nullptr) << record;
    EXPECT_FALSE(VerdictOn(told, record)->sound) << record;
    EXPECT_THAT(VerdictOn(told, record)->what, StartsWith("damaged")) << record;
    EXPECT_EQ(ReadTestFile(record), damaged) << record;

    const std::vector<FileVerdict> repaired = CheckLeagueFiles(true, MidMarch2024(), NoWait);
    ExpectAllSound(repaired);
    const std::string aside = std::string(kBadFolder) + "/" + fs::path(record).filename().string() +
                              "." + std::to_string(MidMarch2024());
    EXPECT_THAT(VerdictOn(repaired, record)->what, HasSubstr("moved to " + aside)) << record;
    EXPECT_EQ(ReadTestFile(aside), damaged) << record;
    EXPECT_FALSE(fs::exists(record)) << record;
    fs::remove(aside);

    // The next toss: the first table of March again, sent by one who kept it.
    const TossOutcome replay = Take(firstMarch_);
    // The replay has sequence 1 while the March table held has sequence 2. With a record lost, the
    // tables held must still yield that 2, or the old 100 points would replace the 200.
    EXPECT_EQ(replay.refused, 1) << record;
    EXPECT_EQ(replay.taken, 0) << record;
    EXPECT_THAT(LastLogLine(), StartsWith("refused jy5o0001.ttb: not newer than the table of "
                                          "03-2024 taken (sequence 1, taken 2)"))
        << record;
    EXPECT_EQ(ReadMonthTable(config_, {2024, 3})->entries[0].score, 200) << record;
    ExpectAllSound(CheckLeagueFiles(false, MidMarch2024(), NoWait));
  }
  EXPECT_THAT(ReadTestFile(kLeagueLogFile), HasSubstr("rebuilt league/taken from the tables held"));
  EXPECT_TRUE(ReadTakenRecord());
}

// A toss holds the league's files: a repair waits for it and, given up, moves nothing, so that
// it never sets aside a record the toss has just written.
TEST_F(MemberLeagueCheck, ARepairWaitsForTheLeaguesLockAndMovesNothingWithoutIt) {
  const std::string damaged = "TANDRAL-TAKEN 2\r\nx";
  WriteTestFile(kTakenFile, damaged);
  {
    const FileLock toss = LockLeagueFiles(NoWait);
    int waits = 0;
    // The callback answers yes at 1 and 2 and no at 3, so the repair goes on waiting twice and
    // then gives up with LeagueFailure.
    EXPECT_THROW(CheckLeagueFiles(true, MidMarch2024(), [&waits] { return ++waits < 3; }),
                 LeagueFailure);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(ReadTestFile(kTakenFile), damaged);
    EXPECT_EQ(league_test::FilesIn(kBadFolder), std::vector<std::string>{});
    EXPECT_FALSE(VerdictOn(CheckLeagueFiles(false, MidMarch2024(), NoWait), kTakenFile)->sound)
        << "a check alone needs no lock";
  }
  ExpectAllSound(CheckLeagueFiles(true, MidMarch2024(), NoWait));
  EXPECT_FALSE(fs::exists(kTakenFile));
}

// The hub has replaced its key since league.cfg named it: the tables signed with the new one
// are still the hub's when the record of what the board learned is lost.
TEST_F(MemberLeagueCheck, TablesOfTheHubsNewKeyStaySoundWhenTheKeysRecordIsDamaged) {
  const SigningKey fresh = league_test::Signer(league_test::KeyHex(0xa0));
  for (const Month month : {Month{2024, 2}, Month{2024, 3}}) {
    LeagueTable table = ReadLeagueTable(Table(month, 300, 3));
    // The new key is vouched for by a signature of the old one, kKeyHub. Sequence 3 is above the 1
    // held for February and the 2 for March, so both are taken and both tables held now carry the
    // new key's signature.
    table.hubKeyChange = SignHex(KeyChangeText("Tandral Cup", "21:1/100", fresh.publicKey),
                                 league_test::Signer(league_test::kKeyHub));
    ASSERT_EQ(Take(LeagueTableText(table, fresh)).taken, 1);
  }
  WriteTestFile(kBoardsFile, "TANDRAL-BOARDS 2\r\nx");
  const std::vector<FileVerdict> told = CheckLeagueFiles(false, MidMarch2024(), NoWait);
  EXPECT_FALSE(VerdictOn(told, kBoardsFile)->sound);
  for (const FileVerdict& verdict : told) {
    if (verdict.file != kBoardsFile) {
      EXPECT_TRUE(verdict.sound) << verdict.file;
    }
  }
  ExpectAllSound(CheckLeagueFiles(true, MidMarch2024(), NoWait));
  // Only the boards record has moved; had the two tables been judged by the key in league.cfg,
  // they would be here as well.
  EXPECT_EQ(league_test::FilesIn(kBadFolder),
            std::vector<std::string>{"boards." + std::to_string(MidMarch2024())});
  ASSERT_TRUE(ReadMonthTable(config_, {2024, 3}));
  EXPECT_EQ(ReadMonthTable(config_, {2024, 3})->entries[0].score, 300);

  // What the hub signed with its old key is still refused: the old March, and a newer one.
  EXPECT_EQ(Take(firstMarch_).refused, 1);
  // Sequence 9 is newer than the 3 held, so the order alone would let this table in; it is the key
  // that gets it refused.
  EXPECT_EQ(Take(Table({2024, 3}, 999, 9)).refused, 1);
  EXPECT_THAT(LastLogLine(), StartsWith("refused jy5o0001.ttb: it gives 21:1/100 a key"));
  EXPECT_EQ(ReadMonthTable(config_, {2024, 3})->entries[0].score, 300);
}

TEST(LeagueCheck, NothingIsSaidWithoutALeague) {
  const ScopedWorkDir work;
  EXPECT_FALSE(InALeague());
  // Even a repair makes no file when no league is configured.
  EXPECT_EQ(CheckLeagueFiles(true, MidMarch2024(), NoWait).size(), 0U);
  EXPECT_EQ(league_test::FilesIn("."), std::vector<std::string>{});
}

TEST(LeagueReportOfAHub, AMemberHeardFromShowsWhenAndOneNeverHeardFromSaysNever) {
  const ScopedWorkDir work;
  fs::create_directories("outbound");
  fs::create_directories("inbound");
  WriteConfigText(league_test::HubConfigText(work.path.string()));
  const std::time_t sent = league_test::LocalTime(2024, 3, 14, 21, 30, 5);
  WriteTestFile("inbound/aaaa0001.tsp", ScorePacketText({"Tandral Cup",
                                                         league_test::Address("21:1/101"),
                                                         {2024, 3},
                                                         static_cast<std::uint64_t>(sent),
                                                         {{"Ann", 10, 1}},
                                                         {},
                                                         ""},
                                                        league_test::Signer(league_test::kKey101)));
  // The packet carries its sending time, 03-14 at 21:30:05, as its number, while the hub runs at
  // noon on 03-15. The report has to show the first, so the time of the toss would not do.
  ASSERT_EQ(RunHub(*ReadLeagueConfig(), MidMarch2024(), NoWait).taken, 1);

  const std::string report = LeagueReport();
  EXPECT_THAT(report,
              HasSubstr("  21:1/101  The Card Table  last heard from 03-14-2024 21:30:05\n"));
  EXPECT_THAT(report, HasSubstr("  21:1/102  Night Owl BBS  last heard from never\n"));
}

}  // namespace
