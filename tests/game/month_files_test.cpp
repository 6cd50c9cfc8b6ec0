// The month's files on a board whose nodes share one door directory: merged saves under the
// lock, the maintenance done once and safe against a crash, damaged counts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/dead_pid.h"
#include "common/heap.h"
#include "datafiles/file_lock.h"
#include "datafiles/file_replacement.h"
#include "datafiles/items.h"
#include "door/visit/exit.h"
#include "game/maintenance.h"
#include "game/records.h"
#include "game/scoring.h"
#include "game/visit_month_files.h"
#include "platform/errors.h"
#include "records_fixture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Sets a start or a save against what other nodes do to the same files. The tests play those nodes
// themselves: they rewrite player.dat after it was loaded, hold the lock, or leave work half done.
// A save waits for the lock, merges the caller's record into the file as it now stands and writes
// it back in order of score; a start reads the header, closes an old month and loads the scores.
// RunDoorProgram catches a visit's ending, and waits are measured on the fake clock, whose sleep
// hook lets another node act in the middle of one.
const char* const kMaintenance = "Running Monthly Maintenance...";
const char* const kBusy = "The game's files are kept busy by another node";
const char* const kDamaged =
    "Player files missing or damaged: run tandinit in the door's directory";

// A remote caller on 21 December 1995 at 3 hands a day, so a full set is 31 * 3 = 93 deals and a
// file dated in November is due for maintenance.
class MonthFilesTest : public RecordsFixture {
 protected:
  MonthFilesTest() {
    SetDate(1995, 12, 21);
    Game().handsPerDay = 3;
    RemoteCaller();
  }

  // Every file here with its content.
  static std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(".")) {
      // Folders are left out, so the folder that one test puts in the place of hiscore.dat does
      // not get read as a file.
      if (entry.is_regular_file()) files[entry.path().filename()] = ReadFile(entry.path());
    }
    return files;
  }
  // The game's start: header, monthly check, score files; the program's exit code.
  static int Start() {
    // The exit code is 0 for a visit that ended on a failure too, so the tests have to look at the
    // screen, the log and the files to tell the endings apart.
    return RunDoorProgram([] {
      ReadPlayerHeader();
      CheckMonthlyMaintenance();
      LoadScoreFiles();
    });
  }
  static void WriteSet(int files, const std::string& content) {
    for (int n = 1; n <= files; ++n) WriteFile(std::to_string(n) + ".crd", content);
  }
  // Sorted, the numbers must be exactly 1 to 52, which rules out a missing and a doubled card at
  // once; the size rules out anything after them.
  static bool WholeDeal(const std::string& name) {
    ItemReader reader(ReadFile(name));
    std::vector<double> values;
    while (const std::optional<double> value = reader.NextNumber()) values.push_back(*value);
    std::sort(values.begin(), values.end());
    std::vector<double> all(52);
    std::iota(all.begin(), all.end(), 1.0);
    return values == all && fs::file_size(name) == 303;
  }
  // The visit's caller, playing as the record at that position of the loaded table.
  static void Playing(int position) {
    // Positions count from 1 while the table counts from 0, so the position must lie between 1 and
    // the number of records.
    Game().currentPlayer = position;
    Game().player = Game().table.Record(static_cast<size_t>(position - 1));
  }
  // Ann on file and playing, her score raised to 510, while another node holds the lock; the
  // file as it is.
  static std::string AnnsSaveWhileAnotherNodeHoldsTheLock(std::optional<FileLock>& otherNode) {
    WriteFile("hiscore.dat", kInitialHiscoreDat);
    const std::string file = "12-01-1995\r\n 1 \r\n\"Ann\",\"12-20-1995\",500,3\r\n";
    WriteFile("player.dat", file);
    LoadScoreFiles();
    Playing(1);
    CurrentPlayerRecord().monthScore = 510;
    // Taken after the load, so that it is the save that meets the lock. The lock lives in the
    // caller's variable, and resetting that lets it go.
    otherNode = FileLock::TryTake(kMonthLockFile);
    return file;
  }
  static std::vector<std::string> NamesInOrder() {
    std::vector<std::string> names;
    for (size_t i = 0; i < Game().table.Count(); ++i) names.emplace_back(Game().table.Name(i));
    return names;
  }
  bool SentShows(const std::string& text) { return Sent().find(text) != std::string::npos; }
};

TEST_F(MonthFilesTest, ASaveKeepsWhatOtherNodesWroteAndChangesOnlyTheCallersRecord) {
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  WriteFile(
      "player.dat",
      "12-01-1995\r\n 2 \r\n\"Ann\",\"12-20-1995\",500,3\r\n\"Bob\",\"12-19-1995\",300,2\r\n");
  LoadScoreFiles();
  Playing(2);
  // Only Bob's date changes here. In the file written next, Ann's 900 points and Cy are news to
  // this node, and a save that wrote its own table would undo both.
  CurrentPlayerRecord().lastPlayDate = "12-21-1995";
  // Meanwhile Ann plays on another node and a new player joins there.
  WriteFile("player.dat",
            "12-01-1995\r\n 3 \r\n\"Ann\",\"12-21-1995\",900,4\r\n\"Bob\",\"12-19-1995\",300,2\r\n"
            "\"Cy\",\"12-21-1995\",50,1\r\n");
  SavePlayerFile();
  EXPECT_EQ(ReadFile("player.dat"),
            "12-01-1995\r\n 3 \r\n\"Ann\",\"12-21-1995\",900,4\r\n\"Bob\",\"12-21-1995\",300,2\r\n"
            "\"Cy\",\"12-21-1995\",50,1\r\n");
  EXPECT_EQ(Game().currentPlayer, 2);

  // Bob's points lift him over Ann, while Dee passes everyone on the other node.
  CurrentPlayerRecord().monthScore = 1000;
  CurrentPlayerRecord().daysPlayed = 3;
  // Bob is third in this file and his 1000 points take him past Ann's 900, but not past Dee's
  // 2000, so he ends second. His position is 2 as before, though another player is now above him.
  WriteFile("player.dat",
            "12-01-1995\r\n 4 \r\n\"Dee\",\"12-21-1995\",2000,1\r\n\"Ann\",\"12-21-1995\",900,4\r\n"
            "\"Bob\",\"12-21-1995\",300,2\r\n\"Cy\",\"12-21-1995\",50,1\r\n");
  SavePlayerFile();
  EXPECT_EQ(
      ReadFile("player.dat"),
      "12-01-1995\r\n 4 \r\n\"Dee\",\"12-21-1995\",2000,1\r\n\"Bob\",\"12-21-1995\",1000,3\r\n"
      "\"Ann\",\"12-21-1995\",900,4\r\n\"Cy\",\"12-21-1995\",50,1\r\n");
  EXPECT_EQ(Game().currentPlayer, 2);
  EXPECT_EQ(CurrentPlayerRecord().name, "Bob");
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Dee", "Bob", "Ann", "Cy"}));
}

TEST_F(MonthFilesTest, TheOrderIsTheExchangeSortsAndTheCallersPositionFollows) {
  // The exchange passes as the save once ran them: ties are never exchanged.
  auto exchangeSorted = [](std::vector<PlayerRecord> records) {
    // One pass fewer than there are records is enough for any order. The strict comparison leaves
    // equal scores as they stood, so the result is a stable sort from the highest down.
    for (size_t pass = 1; pass < records.size(); ++pass) {
      for (size_t j = 0; j + 1 < records.size(); ++j) {
        if (records[j].monthScore < records[j + 1].monthScore) {
          std::swap(records[j], records[j + 1]);
        }
      }
    }
    return records;
  };
  // A fixed seed, so that a failure comes back with the same tables.
  std::mt19937 random(1995);
  for (const size_t size : {0, 1, 2, 3, 17, 400}) {
    std::vector<PlayerRecord> records;
    for (size_t i = 0; i < size; ++i) {
      // Few different values, from 0 to 30 and now and then 1250 more, so that the larger tables
      // are full of ties, where an unstable sort would show.
      const auto score = static_cast<double>(10 * (random() % 4) + (random() % 9 == 0 ? 1250 : 0));
      records.push_back({"p" + std::to_string(i + 1), "12-20-1995", score, 1});
    }
    Game() = GameState{};
    Game().table.fileDate = "12-01-1995";
    for (const PlayerRecord& r : records) Game().table.Append(r);
    PutTableOnDisk();
    // An empty table has no caller, and the remainder by zero has to be avoided.
    const size_t caller = size == 0 ? 0 : random() % size;
    if (size > 0) {
      Playing(static_cast<int>(caller) + 1);
      // Twenty more is still a multiple of ten, so the caller may land among equal scores; the
      // expected list gets the same rise, at the place the record has before the sort.
      CurrentPlayerRecord().monthScore += 20;
      records[caller].monthScore += 20;
    }
    SavePlayerFile();
    std::vector<std::string> expected;
    for (const PlayerRecord& r : exchangeSorted(records)) expected.push_back(r.name);
    EXPECT_EQ(NamesInOrder(), expected) << size;
    if (size > 0) {
      EXPECT_EQ(CurrentPlayerRecord().name, records[caller].name) << size;
    }
  }
}

TEST_F(MonthFilesTest, ANewMonthThatAnotherNodeStartedIsLeftAlone) {
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  WriteFile("player.dat", "11-02-1995\r\n 1 \r\n\"Ann\",\"11-30-1995\",500,3\r\n");
  LoadScoreFiles();
  Playing(1);
  CurrentPlayerRecord().monthScore = 800;
  // The loaded table is November's and the file is now December's. Ann's 800 points belong to a
  // month already closed, so the save has to leave the file as it is and keep her record in
  // memory.
  const std::string newMonth = "12-01-1995\r\n 1 \r\n\"Bob\",\"12-01-1995\",10,1\r\n";
  WriteFile("player.dat", newMonth);
  SavePlayerFile();
  EXPECT_EQ(ReadFile("player.dat"), newMonth);
  EXPECT_EQ(CurrentPlayerRecord().name, "Ann");
  EXPECT_EQ(CurrentPlayerRecord().monthScore, 800);
}

TEST_F(MonthFilesTest, ASaveWaitsOnTheClockForTheLockThenMerges) {
  std::optional<FileLock> otherNode;
  AnnsSaveWhileAnotherNodeHoldsTheLock(otherNode);
  const double start = machine().Clock();
  // Runs whenever the fake machine sleeps, which is how the lock can come free during the wait
  // without a second process.
  machine().onSleep = [&] {
    if (machine().Clock() - start >= 2) otherNode.reset();
  };
  SavePlayerFile();
  EXPECT_GE(machine().Clock() - start, 2);
  // The narrow margin shows that the lock is tried again at short intervals and not just at the
  // end of the longest wait.
  EXPECT_LT(machine().Clock() - start, 2.2);
  EXPECT_THAT(ReadFile("player.dat"), HasSubstr("\"Ann\",\"12-20-1995\",510,3"));
  EXPECT_FALSE(SentShows(kBusy));
}

TEST_F(MonthFilesTest, ALockThatNeverComesEndsTheVisitWithAMessageAndWritesNothing) {
  std::optional<FileLock> otherNode;
  const std::string file = AnnsSaveWhileAnotherNodeHoldsTheLock(otherNode);
  const double start = machine().Clock();
  EXPECT_EQ(RunDoorProgram([] { SavePlayerFile(); }), 0);
  // The bounded wait, then the message's pause and the error reporter's.
  EXPECT_GE(machine().Clock() - start, kMonthLockWaitSeconds);
  // The margin covers the two pauses; a wait that began anew would go beyond it.
  EXPECT_LT(machine().Clock() - start, kMonthLockWaitSeconds + 6);
  EXPECT_TRUE(SentShows(kBusy));
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("ERROR #  70  in Line 200 "));
  EXPECT_THAT(ReadFile("HINJO.ERR"),
              HasSubstr("\r\nHinjo: cannot lock tandral.lck: another node held it too long ON "));
  EXPECT_EQ(ReadFile("player.dat"), file);
}

// A lock file the door cannot open (here a folder of that name): the log names it and why, and
// nothing is written.
TEST_F(MonthFilesTest, ALockFileThatCannotBeOpenedIsNamed) {
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  const std::string file = "12-01-1995\r\n 1 \r\n\"Ann\",\"12-20-1995\",500,3\r\n";
  WriteFile("player.dat", file);
  LoadScoreFiles();
  Playing(1);
  // Opening a folder for writing fails for every user, root included, so the test does not hang on
  // the rights it runs with.
  std::filesystem::create_directory(kMonthLockFile);
  EXPECT_EQ(RunDoorProgram([] { SavePlayerFile(); }), 0);
  // The error number is that of a lock held too long, so the line number and the text are what
  // tell the two failures apart.
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("ERROR #  70  in Line 0 "));
  EXPECT_THAT(ReadFile("HINJO.ERR"),
              HasSubstr("\r\nHinjo: cannot open the lock file tandral.lck: Is a directory; as "
                        "root run: chown -R "));
  EXPECT_EQ(ReadFile("player.dat"), file);
}

// A caller who goes while the save waits for another node's lock ends the visit there, as a lost
// carrier, and the save is not made: the board's hang-up signal or the link's own hang-up alike.
TEST_F(MonthFilesTest, ACallerWhoGoesDuringTheLockWaitEndsTheVisitThere) {
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "a hang-up signal" : "the link hung up");
    // Cleared in each round, as both endings run on the same program state.
    Program().carrierIgnored = false;
    RemoteCaller();             // again: the last ending closed the link
    Caller().dropFileKind = 5;  // CHAIN.TXT: an ending writes nothing back
    std::optional<FileLock> otherNode;
    const std::string file = AnnsSaveWhileAnotherNodeHoldsTheLock(otherNode);
    const double start = machine().Clock();
    if (signal) {
      machine().SignalHangup(start + 1.5);
    } else {
      machine().HangUpLink(start + 1.5);
    }
    EXPECT_EQ(RunDoorProgram([] { SavePlayerFile(); }), 0);
    // The visit ends at the moment of the hang-up, not at the end of the lock wait.
    EXPECT_NEAR(machine().Clock() - start, 1.5, 0.01);
    EXPECT_EQ(machine().Console().Screen().Text(10, 20, 16), "Carrier lost ...");
    EXPECT_EQ(ReadFile("player.dat"), file);
    EXPECT_FALSE(std::filesystem::exists("HINJO.ERR"));
    // Both are put far off again, or the first round's signal would still count in the second,
    // which is to be ended by the link.
    machine().SignalHangup(1e9);
    machine().HangUpLink(1e9);
  }
}

// The message before the error reporter pauses; a caller who goes meanwhile ends the pause, and
// the failure is still logged, not taken for a lost carrier.
TEST_F(MonthFilesTest, AFailureIsLoggedThoughTheCallerGoesDuringItsMessage) {
  const double start = machine().Clock();
  machine().SignalHangup(start + 1);
  EXPECT_EQ(RunDoorProgram([] {
              PlayerFilesFailure(datafile_location::kPlayerFile, errnum::kInputPastEnd,
                                 "cannot read player.dat: it ends early");
            }),
            0);
  // The clock stops at the hang-up, so the rest of the message's pause was dropped and the log was
  // written without further waiting.
  EXPECT_NEAR(machine().Clock() - start, 1, 0.01);
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("ERROR #  62 "));
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("cannot read player.dat: it ends early"));
  // This is the console place where the test above finds the carrier message.
  EXPECT_NE(machine().Console().Screen().Text(10, 20, 16), "Carrier lost ...");
}

TEST_F(MonthFilesTest, AStartAfterAnotherNodesMaintenanceDoesNotRunItAgain) {
  WriteFile("player.dat", "11-02-1995\r\n 1 \r\n\"Ann\",\"11-30-1995\",500,3\r\n");
  WriteFile("hiscore.dat", "\"Carol\",900\r\n");
  // Leaves November's header in memory, so the start has to go by the file as it is now and not by
  // what was read before.
  ReadPlayerHeader();
  // The other node, a moment earlier at the lock, closes November.
  WriteFile("player.dat", "12-21-1995\r\n 0 \r\n");
  WriteFile("hiscore.dat", "\"Ann\",500\r\n");
  WriteSet(93, "its deal\r\n");
  const std::map<std::string, std::string> before = Snapshot();
  EXPECT_EQ(Start(), 0);
  EXPECT_FALSE(SentShows(kMaintenance));
  std::map<std::string, std::string> after = Snapshot();
  // The start makes the lock file itself, and the earlier snapshot was taken before there was one.
  after.erase(kMonthLockFile);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Game().table.fileDate, "12-21-1995");
  EXPECT_EQ(Game().winner.name, "Ann");
}

TEST_F(MonthFilesTest, AMaintenanceCutShortBeforePlayerDatLeavesTheOldMonthToTheNextStart) {
  const std::string november = "11-02-1995\r\n 1 \r\n\"Ann\",\"11-30-1995\",500,3\r\n";
  WriteFile("player.dat", november);
  // The old set is larger than the new one, 155 files against 93, so the clearing away of the
  // surplus shows as well.
  WriteSet(155, "last month's deal\r\n");
  fs::create_directory("hiscore.dat");  // hiscore.dat cannot be replaced
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(SentShows(kMaintenance));
  // player.dat is written last, and its old date is what makes the next start do the whole
  // maintenance again.
  EXPECT_EQ(ReadFile("player.dat"), november);
  // The deal set came first, whole.
  for (int n = 1; n <= 93; ++n) EXPECT_TRUE(WholeDeal(std::to_string(n) + ".crd")) << n;
  EXPECT_FALSE(fs::exists("94.crd"));
  for (const auto& [name, content] : Snapshot()) EXPECT_FALSE(TemporaryTarget(name)) << name;

  fs::remove("hiscore.dat");
  WriteFile("hiscore.dat", "\"Carol\",900\r\n");
  // Emptied, or the message of the first start would be found again.
  Sent().clear();
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(SentShows(kMaintenance));
  EXPECT_EQ(ReadFile("player.dat"), "12-21-1995\r\n 0 \r\n");
  // The winner is Ann, taken from November's player.dat, which the failed attempt had left whole.
  EXPECT_EQ(ReadFile("hiscore.dat"), "\"Ann\",500\r\n");
  for (int n = 1; n <= 93; ++n) EXPECT_TRUE(WholeDeal(std::to_string(n) + ".crd")) << n;
}

TEST_F(MonthFilesTest, AStartInTheMonthMakesOnlyTheMissingDealFiles) {
  WriteFile("player.dat", "12-01-1995\r\n 0 \r\n");
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  WriteSet(93, "this month's deal\r\n");
  fs::remove("40.crd");
  Game().handsPerDay = 5;  // the sysop raised the hands per day
  EXPECT_EQ(Start(), 0);
  EXPECT_FALSE(SentShows(kMaintenance));
  for (int n = 1; n <= 155; ++n) {
    const std::string name = std::to_string(n) + ".crd";
    // The set grows from 93 to 5 * 31 = 155 files. The old deals below that keep their content, as
    // hands of this month may have been played from them.
    if (n == 40 || n > 93) {
      EXPECT_TRUE(WholeDeal(name)) << name;
    } else {
      EXPECT_EQ(ReadFile(name), "this month's deal\r\n") << name;
    }
  }
  EXPECT_FALSE(fs::exists("156.crd"));
}

TEST_F(MonthFilesTest, LeftoverTemporariesOfTheMonthsFilesGoAtStart) {
  WriteFile("player.dat", "12-01-1995\r\n 0 \r\n");
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  WriteSet(93, "this month's deal\r\n");
  // Left by a node that crashed.
  const std::string gone = std::to_string(DeadPid());
  for (const char* name : {".player.dat.tmp", ".hiscore.dat.tmp", ".17.crd.tmp"}) {
    WriteFile(name + gone + "-1", "half");
  }
  // These stay for different reasons: the first two belong to files outside the month's, the next
  // two do not have the form of a temporary name, and the last was written by a process that still
  // runs.
  const std::vector<std::string> kept = {".tandbull.ans.tmp" + gone + "-4",
                                         ".DOOR.SYS.tmp" + gone + "-1", "notes.tmp",
                                         ".player.dat.tmpx",
                                         // A save another node is preparing.
                                         ".player.dat.tmp" + std::to_string(::getpid()) + "-2"};
  for (const std::string& name : kept) WriteFile(name, "kept");
  EXPECT_EQ(Start(), 0);
  std::map<std::string, std::string> after = Snapshot();
  std::vector<std::string> left;
  for (const auto& [name, content] : after) {
    if (name.front() == '.' || name.ends_with(".tmp")) left.push_back(name);
  }
  std::vector<std::string> expected = kept;
  // The snapshot is a map and gives its names in order, so the expected list has to be sorted too.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

TEST_F(MonthFilesTest, ADamagedCountIsRefusedBeforeAnythingIsAllocatedOrWritten) {
  struct Case {
    const char* count;
    const char* records;
  };
  // Both records are good, so the count alone is at fault. 4294967298 is 2 to the power of 32 plus
  // 2: cut to 32 bits it would be 2 and would seem to fit them.
  const char* const two = "\"Ann\",\"11-30-1995\",500,3\r\n\"Bob\",\"11-29-1995\",300,2\r\n";
  const std::vector<Case> cases = {
      {" 99999999999999999999 ", two},  // huge
      {" 4294967298 ", two},            // two beyond 32 bits
      {"-1 ", two},                     // negative
      {" 1.5 ", two},                   // fractional
      {" 3 ", two},                     // beyond the records
      {" 5000000 ", two},
      {" 1 ", ""},
  };
  for (const Case& c : cases) {
    for (const auto& [name, content] : Snapshot()) fs::remove(name);
    // Last month's file, which a start would otherwise close.
    WriteFile("player.dat", std::string("11-02-1995\r\n") + c.count + "\r\n" + c.records);
    WriteFile("hiscore.dat", "\"Carol\",900\r\n");
    WriteSet(93, "last month's deal\r\n");
    const std::map<std::string, std::string> before = Snapshot();
    Game() = GameState{};
    Sent().clear();
    // Measured after the files are written and the old state is dropped, so that the growth is
    // that of the start.
    const size_t heap = HeapInUse();
    EXPECT_EQ(Start(), 0) << c.count;
    EXPECT_TRUE(SentShows(kDamaged)) << c.count;
    EXPECT_FALSE(SentShows(kMaintenance)) << c.count;
    // A table for the count would hold megabytes; the screens and the log take far less.
    EXPECT_LT(HeapInUse(), heap + 1024 * 1024) << c.count;
    std::map<std::string, std::string> after = Snapshot();
    EXPECT_THAT(after["HINJO.ERR"], HasSubstr("ERROR #  62  in Line 210 ")) << c.count;
    // With the log taken out nothing else may be new, the lock file included: the count is refused
    // before the lock is even taken.
    after.erase("HINJO.ERR");
    EXPECT_EQ(after, before) << c.count;
  }
}

TEST_F(MonthFilesTest, ASaveWritesOnlyWhatTheLoadReadsBackTheSame) {
  struct Case {
    const char* firstLine;
    const char* date;     // as the load reads it
    const char* written;  // the first line a save writes
  };
  const std::vector<Case> cases = {
      {"12-01-1995", "12-01-1995", "12-01-1995"},
      {"\"12-01-1995\"", "12-01-1995", "12-01-1995"},
      {"   12-01-1995", "12-01-1995", "12-01-1995"},
      {"\"12-01-1995, a Friday\"", "12-01-1995, a Friday", "\"12-01-1995, a Friday\""},
      {"\" 12-01-1995 \"", " 12-01-1995 ", "\" 12-01-1995 \""},
  };
  for (const Case& c : cases) {
    WriteFile("hiscore.dat", kInitialHiscoreDat);
    // The lower score stands first, so the save has to reorder the records and cannot pass by
    // leaving the file alone.
    WriteFile("player.dat", std::string(c.firstLine) +
                                "\r\n 2 \r\n\"Bob\",\"12-19-1995\",300,2\r\n"
                                "\"Ann\",\"12-20-1995\",500,3\r\n");
    Game() = GameState{};
    LoadScoreFiles();
    EXPECT_EQ(Game().table.fileDate, c.date) << c.firstLine;
    SavePlayerFile();
    const std::string saved = ReadFile("player.dat");
    // A date goes out bare where it reads back the same and in quotes where it would not: a comma
    // would end it early, and blanks at its ends would be lost.
    EXPECT_EQ(saved, std::string(c.written) +
                         "\r\n 2 \r\n\"Ann\",\"12-20-1995\",500,3\r\n"
                         "\"Bob\",\"12-19-1995\",300,2\r\n")
        << c.firstLine;
    Game() = GameState{};
    LoadScoreFiles();
    EXPECT_EQ(Game().table.fileDate, c.date) << c.firstLine;
    EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Ann", "Bob"})) << c.firstLine;
    // Saving what was just loaded must give the same bytes, so repeated saves cannot change the
    // file little by little.
    SavePlayerFile();
    EXPECT_EQ(ReadFile("player.dat"), saved) << c.firstLine;
  }
}

TEST_F(MonthFilesTest, DaysPlayedOutOfTheirRangeAreDamageBeforeAnythingIsWritten) {
  // One value far below the range, one just above the 31 days of the longest month, and one that
  // is not whole.
  for (const char* days : {"-1000000000000000019884624838656", "32", "2.5"}) {
    for (const auto& [name, content] : Snapshot()) fs::remove(name);
    WriteFile("player.dat",
              std::string("12-01-1995\r\n 1 \r\n\"Ann\",\"12-20-1995\",500,") + days + "\r\n");
    WriteFile("hiscore.dat", kInitialHiscoreDat);
    const std::map<std::string, std::string> before = Snapshot();
    Sent().clear();
    EXPECT_EQ(Start(), 0) << days;
    EXPECT_TRUE(SentShows(kDamaged)) << days;
    std::map<std::string, std::string> after = Snapshot();
    EXPECT_THAT(after["HINJO.ERR"], HasSubstr("ERROR #  62  in Line 210 ")) << days;
    after.erase("HINJO.ERR");
    EXPECT_EQ(after, before) << days;
  }
}

TEST_F(MonthFilesTest, OutsideALeagueSavesAndANewMonthWriteNothingOfTheLeague) {
  WriteFile("player.dat", "11-02-1995\r\n 1 \r\n\"Ann\",\"11-30-1995\",500,3\r\n");
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  EXPECT_EQ(Start(), 0);
  Game().player = {"Bob", "12-21-1995", 0, 1};
  // The start has just closed November, so the table is empty and the appended record takes
  // position 1.
  Game().table.Append(Game().player);
  Game().currentPlayer = 1;
  SavePlayerFile();
  GiveBackTheDay();
  // The log, the lock file and the folder would show up here if the start, the save or the day
  // given back touched the league's side.
  for (const char* path : {"league.log", "league.lck", "league"}) {
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
}

TEST_F(MonthFilesTest, AStartWhoseFileAnotherNodeSavedMeanwhileReadsItAgain) {
  WriteFile("player.dat", "12-01-1995\r\n 1 \r\n\"Ann\",\"12-20-1995\",500,3\r\n");
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  WriteSet(93, "this month's deal\r\n");
  // Held before the start, so that the start has to sleep and the hook below can run.
  std::optional<FileLock> otherNode = FileLock::TryTake(kMonthLockFile);
  machine().onSleep = [&] {
    // Later sleeps find the lock gone and do nothing, so the file is replaced once.
    if (!otherNode) return;
    ReplaceFile(
        "player.dat",
        "12-01-1995\r\n 2 \r\n\"Ann\",\"12-20-1995\",500,3\r\n\"Cy\",\"12-21-1995\",50,1\r\n");
    otherNode.reset();
  };
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Ann", "Cy"}));
  // The table must remember the file it was read from as the one now on disk, not the one that was
  // replaced.
  EXPECT_TRUE(StillTheFile(Game().table.source, "player.dat"));
}

TEST_F(MonthFilesTest, AStartInTheMonthReadsPlayerDatOnce) {
  // The bytes this process has read from files so far.
  const auto bytesRead = [] {
    // Linux counts under rchar what the process got from read calls, cached or not, so a second
    // reading of the file cannot hide.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
      if (key == "rchar:") return value;
    }
    // Stands for a missing counter; the check before the start then ends the test instead of
    // comparing nonsense.
    return -1LL;
  };
  std::string file = "12-01-1995\r\n 5000 \r\n";
  for (int i = 0; i < 5000; ++i)
    file += "\"Player " + std::to_string(i) + "\",\"12-20-1995\",10,1\r\n";
  WriteFile("player.dat", file);
  WriteFile("hiscore.dat", kInitialHiscoreDat);
  // A whole set, so that the start has no deals to make.
  WriteSet(93, "this month's deal\r\n");
  const long long before = bytesRead();
  ASSERT_GE(before, 0);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Game().table.Count(), 5000u);
  const long long read = bytesRead() - before;
  EXPECT_GE(read, static_cast<long long>(file.size()));
  // The file has about 164,000 bytes, so a second reading would double the figure. The 4096 allow
  // for small reads such as hiscore.dat and the counter's own file.
  EXPECT_LT(read, static_cast<long long>(file.size()) + 4096);
}

}  // namespace
