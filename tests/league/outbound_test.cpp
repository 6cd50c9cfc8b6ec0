// The outbound as binkd reads it (flow files, busy flags, points and zones), the league's 8.3
// names, what counts as arrived, the sequence numbers and moving a refused file aside.

#include "league/outbound.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/standard_error.h"
#include "common/work_dir.h"
#include "league/failure.h"
#include "league/spool.h"
#include "league_fixture.h"

namespace fs = std::filesystem;

namespace {

using league_test::Address;
using league_test::FilesIn;

// Gives the offset of local time from UTC at `when` as +hhmm, so an expected log line holds
// whatever zone the machine is in.
std::string ZoneOf(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  std::array<char, 8> zone{};
  std::strftime(zone.data(), zone.size(), "%z", &local);
  return zone.data();
}

TEST(LeagueOutbound, TheNodesFilesInTheirFolders) {
  struct Case {
    const char* node;
    const char* folder;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"2:5020/30", "/spool/out", "139c001e"},
      {"2:5020/30.7", "/spool/out/139c001e.pnt", "00000007"},
      {"21:1/100", "/spool/out.015", "00010064"},
      {"21:65535/1", "", ""},  // no such net
      {"4095:32767/32767.32767", "/spool/out.fff/7fff7fff.pnt", "00007fff"},
  };
  for (const auto& c : cases) {
    const std::optional<FtnAddress> node = ParseAddress(c.node);
    // An empty folder marks an address that must not parse; the row ends here, as there is no node
    // to dereference below.
    if (*c.folder == '\0') {
      EXPECT_FALSE(node) << c.node;
      continue;
    }
    // The 2 is the home zone, whose nodes use the bare folder, while zone 21 gets .015, the zone
    // in three hex digits. Net and node take four hex digits each: 5020/30 is 139c and 001e. A
    // point gets a .pnt folder named after its node, and its own number in eight digits as the
    // file name.
    const NodeOutbound out = OutboundOf("/spool/out", 2, *node);
    EXPECT_EQ(out.folder, c.folder) << c.node;
    EXPECT_EQ(out.flowFile, std::string(c.folder) + "/" + c.name + ".flo");
    EXPECT_EQ(out.busyFlag, std::string(c.folder) + "/" + c.name + ".bsy");
    EXPECT_EQ(out.callFlag, std::string(c.folder) + "/" + c.name + ".csy");
  }
}

class AttachTest : public ::testing::Test {
 protected:
  // Zone 21 is the home zone here, so the folder has no zone suffix. The address is a point, so
  // its flow file is one level deeper, in out/00010064.pnt, and none of that is made in advance.
  AttachTest() : node_(OutboundOf((work_.path / "out").string(), 21, Address("21:1/100.2"))) {
    fs::create_directories(work_.path / "league");
  }
  std::string File(const char* name) const { return (work_.path / "league" / name).string(); }
  // Tells AttachFile which listed files may give way to a newer one.
  static bool Ours(const std::string& path) { return path.ends_with(".tsp"); }
  [[nodiscard]] std::string Flow() const { return ReadTestFile(node_.flowFile); }

  // Declared ahead of node_, whose initializer reads work_.path: members are built in the order of
  // their declaration.
  ScopedWorkDir work_;
  NodeOutbound node_;
};

TEST_F(AttachTest, ANewFlowFileAFileListedOnceAndOtherLinesKept) {
  WriteTestFile(File("a.tsp"), "a");
  EXPECT_EQ(AttachFile(node_, File("a.tsp"), Ours), AttachResult::kAttached);
  EXPECT_EQ(Flow(), "^" + File("a.tsp") + "\n") << "the point's folder is made";
  EXPECT_EQ(AttachFile(node_, File("a.tsp"), Ours), AttachResult::kAttached);
  EXPECT_EQ(Flow(), "^" + File("a.tsp") + "\n") << "no second line";
  EXPECT_FALSE(fs::exists(node_.busyFlag)) << "the flag goes with the attach";

  // Someone else's files, and a file of ours binkd has sent already, stay as they are.
  WriteTestFile(node_.flowFile, "#/mail/0001.pkt\r\n~" + File("old.tsp") + "\r\n");
  // old.tsp passes Ours, yet its line stays because of the ~ in front. The added line ends in CR
  // LF like the lines it joins.
  EXPECT_EQ(AttachFile(node_, File("a.tsp"), Ours), AttachResult::kAttached);
  EXPECT_EQ(Flow(), "#/mail/0001.pkt\r\n~" + File("old.tsp") + "\r\n^" + File("a.tsp") + "\r\n");
}

TEST_F(AttachTest, ANewerFileTakesTheLineOfTheOlderOneWhichGoes) {
  WriteTestFile(File("a.tsp"), "a");
  WriteTestFile(File("b.tsp"), "b");
  WriteTestFile(File("keep.txt"), "k");
  fs::create_directories(node_.folder);
  WriteTestFile(node_.flowFile, "^" + File("a.tsp") + "\n^" + File("keep.txt") + "\n");
  EXPECT_EQ(AttachFile(node_, File("b.tsp"), Ours), AttachResult::kAttached);
  // The line of a.tsp is dropped and the new one goes to the end, behind keep.txt, which Ours does
  // not match.
  EXPECT_EQ(Flow(), "^" + File("keep.txt") + "\n^" + File("b.tsp") + "\n");
  EXPECT_FALSE(fs::exists(File("a.tsp")));
  EXPECT_TRUE(fs::exists(File("b.tsp")));
  EXPECT_TRUE(fs::exists(File("keep.txt")));
}

TEST_F(AttachTest, EveryLineKeepsItsOwnEndWhenTheFlowFileIsRewritten) {
  WriteTestFile(File("new.tsp"), "n");
  WriteTestFile(File("old.tsp"), "o");
  const std::string add = "^" + File("new.tsp");
  const std::string old = "^" + File("old.tsp");
  struct Case {
    const char* why;
    std::string before;
    std::string after;
  };
  // A new line goes in behind the last line that ends in LF. With 1.pkt, LF, 2.pkt it lands
  // between the two, since at the very end it would run on from 2.pkt. With mixed ends it takes CR
  // LF, although the line just above ends in LF.
  const std::vector<Case> cases = {
      {"LF lines", "#/m/1.pkt\n", "#/m/1.pkt\n" + add + "\n"},
      {"CR LF lines", "#/m/1.pkt\r\n", "#/m/1.pkt\r\n" + add + "\r\n"},
      {"mixed ends stay", "#/m/1.pkt\r\n#/m/2.pkt\n", "#/m/1.pkt\r\n#/m/2.pkt\n" + add + "\r\n"},
      {"a last line without an end keeps it", "#/m/1.pkt\n#/m/2.pkt",
       "#/m/1.pkt\n" + add + "\n#/m/2.pkt"},
      {"a last line ended by a bare CR keeps it", "#/m/1.pkt\n#/m/Jo0\r",
       "#/m/1.pkt\n" + add + "\n#/m/Jo0\r"},
      {"a dropped line, the bare CR kept", old + "\n" + add + "\n#/m/Jo0\r", add + "\n#/m/Jo0\r"},
      {"listed behind a bare CR: nothing written", "#/m/1.pkt\n" + add + "\r",
       "#/m/1.pkt\n" + add + "\r"},
  };
  fs::create_directories(node_.folder);
  for (const Case& c : cases) {
    // A case that drops the line of old.tsp deletes the file too, so it is made again each time
    // round.
    WriteTestFile(File("old.tsp"), "o");
    WriteTestFile(node_.flowFile, c.before);
    EXPECT_EQ(AttachFile(node_, File("new.tsp"),
                         [&](const std::string& path) { return path == File("old.tsp"); }),
              AttachResult::kAttached)
        << c.why;
    EXPECT_EQ(Flow(), c.after) << c.why;
  }
}

TEST_F(AttachTest, NothingIsTouchedDuringASession) {
  WriteTestFile(File("a.tsp"), "a");
  WriteTestFile(File("b.tsp"), "b");
  fs::create_directories(node_.folder);
  WriteTestFile(node_.flowFile, "^" + File("a.tsp") + "\n");
  for (const std::string& flag : {node_.busyFlag, node_.callFlag}) {
    WriteTestFile(flag, "4242\n");
    EXPECT_EQ(AttachFile(node_, File("b.tsp"), Ours), AttachResult::kBusy) << flag;
    EXPECT_EQ(Flow(), "^" + File("a.tsp") + "\n");
    EXPECT_TRUE(fs::exists(File("a.tsp")));
    EXPECT_EQ(ReadTestFile(flag), "4242\n") << "the mailer's flag stays";
    fs::remove(flag);
    // The turn with the call flag is the telling one: a busy flag that AttachFile set for itself
    // must not outlive a kBusy answer, or the node would go on looking busy.
    EXPECT_FALSE(fs::exists(node_.busyFlag)) << "ours goes when a call is on";
  }
  EXPECT_EQ(AttachFile(node_, File("b.tsp"), Ours), AttachResult::kAttached);
}

// The twelve characters are eight for the name, the dot and three for the extension. The name is
// the board's four-character code and four base 36 digits of the sequence number.
TEST(LeagueSpool, FileNamesFitEightDotThree) {
  for (const char* board : {"21:1/101", "2:5020/30.7", "1:1/1"}) {
    for (const std::uint64_t sequence : {1ULL, 1700000000ULL, 18446744073709551615ULL}) {
      const std::string name = FileNameFor(Address(board), sequence, kPacketExtension);
      ASSERT_EQ(name.size(), 12U) << name;
      EXPECT_EQ(name.substr(8), ".tsp");
      for (const char ch : name.substr(0, 8)) {
        EXPECT_TRUE(std::isdigit(ch) || std::islower(ch)) << name;
      }
      EXPECT_EQ(name.substr(0, 4), ShortCode(board));
    }
  }
  // 36 is 10 in base 36, padded to 0010. Four digits come round again after 36^4 = 1679616
  // numbers, so a name is not unique for good.
  EXPECT_EQ(FileNameFor(Address("21:1/101"), 36, kTableExtension), "jy5o0010.ttb");
  EXPECT_NE(FileNameFor(Address("21:1/101"), 1, kPacketExtension),
            FileNameFor(Address("21:1/101"), 2, kPacketExtension));
}

TEST(LeagueSpool, WhatHasArrived) {
  const ScopedWorkDir work;
  // The match ignores case and allows a number after the extension, as in .tsp.1, but not .x. The
  // temporary name with a leading dot, other extensions and a bare tsp are passed over.
  for (const char* name : {"jy5o0001.tsp", "OTHER001.TSP", "jy5o0001.tsp.1", "jy5o0001.tsp.x",
                           ".jy5o0001.tsp.tmp12-1", "0001abcd.pkt", "a.ttb", "tsp"}) {
    WriteTestFile(name, "x");
  }
  fs::create_directory("folder.tsp");
  const std::vector<std::string> found = Arrivals(work.path.string(), kPacketExtension);
  std::vector<std::string> names;
  names.reserve(found.size());
  for (const std::string& path : found) names.push_back(fs::path(path).filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"OTHER001.TSP", "jy5o0001.tsp", "jy5o0001.tsp.1"}));
  EXPECT_EQ(Arrivals(work.path.string(), kTableExtension).size(), 1U);
  // A missing folder throws rather than giving an empty list, which would look like no mail.
  EXPECT_THROW(Arrivals((work.path / "missing").string(), kPacketExtension), std::exception);
}

TEST(LeagueSpool, SequenceNumbersOnlyRiseAndNeverFallBelowTheClock) {
  const ScopedWorkDir work;
  const FileLock lock = LockLeagueFiles([] { return false; });
  // The result is the greater of the clock and the last number plus one: after 1000 and 1001 a
  // clock of 900 gives 1002, and 5000 jumps ahead to 5000.
  EXPECT_EQ(NextSequence(1000), 1000U);
  EXPECT_EQ(NextSequence(1000), 1001U) << "two in one second";
  EXPECT_EQ(NextSequence(900), 1002U) << "a clock put back";
  EXPECT_EQ(NextSequence(5000), 5000U);
  fs::remove_all("league");
  fs::create_directories("league");
  EXPECT_EQ(NextSequence(5001), 5001U) << "a lost folder counts on from the clock";
}

TEST(LeagueSpool, TheLockIsOneAtATime) {
  const ScopedWorkDir work;
  const FileLock held = LockLeagueFiles([] { return false; });
  // Taking the lock also makes these folders, so code that holds it can count on them.
  EXPECT_TRUE(fs::is_directory(kOutFolder));
  EXPECT_TRUE(fs::is_directory(kHeldFolder));
  EXPECT_TRUE(fs::is_directory(kBadFolder));
  int waits = 0;
  // The callback is asked while the lock is held elsewhere: true means wait on, false means give
  // up. ++waits < 3 is true for 1 and 2 and false for 3, so the third question ends in
  // LeagueFailure.
  EXPECT_THROW(LockLeagueFiles([&waits] { return ++waits < 3; }), LeagueFailure);
  EXPECT_EQ(waits, 3);
}

TEST(LeagueSpool, ARefusedFileIsLoggedAndMovedAside) {
  const ScopedWorkDir work;
  const FileLock lock = LockLeagueFiles([] { return false; });
  fs::create_directory("inbound");
  const std::time_t now = league_test::LocalTime(2024, 3, 17, 9, 5, 7);
  // The same name is refused twice within one second, so the time stamp cannot tell the two apart
  // and the second gets -1.
  for (int i = 0; i < 2; ++i) {
    // The literal is in two parts because a hex escape takes in every hex digit that follows it:
    // with the c joined on, \x1bc would be one escape.
    WriteTestFile(
        "inbound/ab\x1b"
        "c.tsp",
        "bad " + std::to_string(i));
    Refuse(
        "inbound/ab\x1b"
        "c.tsp",
        "its tag does not verify", now);
  }
  EXPECT_EQ(FilesIn("inbound"), std::vector<std::string>{});
  EXPECT_EQ(FilesIn(kBadFolder), (std::vector<std::string>{"ab\x1b"
                                                           "c.tsp.20240317090507",
                                                           "ab\x1b"
                                                           "c.tsp.20240317090507-1"}));
  EXPECT_EQ(ReadTestFile(std::string(kBadFolder) + "/ab\x1b"
                                                   "c.tsp.20240317090507-1"),
            "bad 1");
  const std::string stamp = "03-17-2024 09:05:07 " + ZoneOf(now) + " ";
  // On disk the name keeps its escape byte, but the log shows ? for it, so showing the log sends
  // no such code to a terminal.
  EXPECT_EQ(ReadTestFile(kLeagueLogFile), stamp +
                                              "refused ab?c.tsp: its tag does not verify; moved to "
                                              "league/bad/ab?c.tsp.20240317090507\r\n" +
                                              stamp +
                                              "refused ab?c.tsp: its tag does not verify; moved to "
                                              "league/bad/ab?c.tsp.20240317090507-1\r\n");
}

// league.log that cannot be written (a folder of its name stands for a full or read-only disk,
// as root writes anywhere) stops nothing: the line reaches standard error, as HINJO.ERR's do.
TEST(LeagueSpool, ALineTheLogCannotTakeGoesToTheLastResort) {
  const ScopedWorkDir work;
  fs::create_directory(kLeagueLogFile);
  const ScopedStandardError error;
  EXPECT_NO_THROW(LogLeague(1801441800, "took the league table of 01-2027"));
  EXPECT_EQ(error.Written(),
            "cannot write league.log (Is a directory): took the league table of 01-2027\n");
}

TEST(LeagueSpool, LogLinesCarryTheirOffsetFromUtc) {
  const ScopedWorkDir work;
  const char* was = std::getenv("TZ");
  // Copied because setenv may invalidate what getenv returned. Later `was` just tells an unset TZ
  // from an empty one.
  const std::string before = was == nullptr ? "" : was;
  struct Case {
    const char* zone;
    const char* stamp;
  };
  // 2027-02-01 00:30 UTC as a board 14 hours ahead and one 12 hours behind write it.
  const std::time_t moment = 1801441800;
  // POSIX writes the sign the other way round: AHEAD-14 is 14 hours ahead of UTC and logs +1400,
  // while BEHIND12 is 12 behind and falls on the day before.
  for (const Case& c : {Case{"UTC0", "02-01-2027 00:30:00 +0000 x"},
                        Case{"AHEAD-14", "02-01-2027 14:30:00 +1400 x"},
                        Case{"BEHIND12", "01-31-2027 12:30:00 -1200 x"}}) {
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    // The log is appended to, so without this the second zone would find two lines.
    fs::remove(kLeagueLogFile);
    LogLeague(moment, "x");
    EXPECT_EQ(ReadTestFile(kLeagueLogFile), std::string(c.stamp) + "\r\n") << c.zone;
  }
  // TZ belongs to the whole process, so tests that run later would see the last zone set here.
  if (was == nullptr) {
    ::unsetenv("TZ");
  } else {
    ::setenv("TZ", before.c_str(), 1);
  }
  ::tzset();
}

}  // namespace
