// tandinit's files, byte for byte, in an empty and in a live directory.

#include "init/initialise.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/work_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs InitialiseDataFiles in a directory of the test's own and compares the files it leaves with
// the expected bytes. Paths are relative, so work_ has to be in place before a test writes or
// reads, and Names lists that same directory.
class InitialiseTest : public ::testing::Test {
 protected:
  static std::string Slurp(const std::string& path) { return ReadTestFile(path); }
  static void Put(const std::string& path, const std::string& content) {
    WriteTestFile(path, content);
  }
  // A set, because a directory is listed in no fixed order.
  static std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
    return names;
  }
  ScopedWorkDir work_;
};

// The count is 0 although a Nobody line follows; the line is not counted as a player.
const char kPlayerDat[] = "00-00-00\r\n 0 \r\n\"Nobody\",\"00-00-00\",0\r\n";
const char kHiscoreDat[] = "\"Nobody\",0\r\n";

TEST_F(InitialiseTest, EmptyDirectoryGetsTheThreeFilesByteForByte) {
  InitialiseDataFiles();
  EXPECT_EQ(Slurp("player.dat"), kPlayerDat);
  EXPECT_EQ(fs::file_size("player.dat"), 38u);
  EXPECT_EQ(Slurp("hiscore.dat"), kHiscoreDat);
  EXPECT_EQ(fs::file_size("hiscore.dat"), 12u);
  EXPECT_EQ(fs::file_size("x.crd"), 0u);
  // The lock of the month's files, taken for the reset.
  EXPECT_EQ(Names(), (std::set<std::string>{"player.dat", "hiscore.dat", "x.crd", "tandral.lck"}));
}

TEST_F(InitialiseTest, LiveInstallationIsStartedOverAndOtherFilesKept) {
  // A table and a winner in use, to show that old content is replaced and not added to.
  Put("player.dat", "12-01-1995\r\n 1 \r\n\"Ann\",\"12-21-1995\",420,3\r\n");
  Put("hiscore.dat", "\"Bob Smith\",12345\r\n");
  Put("x.crd", "left over");
  Put("1.crd", " 1 \r\n");
  InitialiseDataFiles();
  EXPECT_EQ(Slurp("player.dat"), kPlayerDat);
  EXPECT_EQ(Slurp("hiscore.dat"), kHiscoreDat);
  EXPECT_EQ(fs::file_size("x.crd"), 0u);
  EXPECT_EQ(Slurp("1.crd"), " 1 \r\n");
  EXPECT_EQ(Names().size(), 5u);  // and the lock file
}

}  // namespace
