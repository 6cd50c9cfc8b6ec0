// Finding files in any case and names compared without case.

#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/work_dir.h"

namespace fs = std::filesystem;

namespace {

// The tests use relative names, which resolve inside the work directory. dir_ refers into work_
// and must stay declared after it.
class FilesInTempDir : public testing::Test {
 protected:
  static void Touch(const fs::path& path) { WriteTestFile(path.string(), "x"); }
  ScopedWorkDir work_;
  const fs::path& dir_ = work_.path;
};

TEST(SameIgnoringCase, OnlyTheAsciiLettersFold) {
  EXPECT_TRUE(SameIgnoringCase("DOOR.SYS", "door.sys"));
  EXPECT_TRUE(SameIgnoringCase("Telnet:", "TELNET:"));
  EXPECT_TRUE(SameIgnoringCase("", ""));
  EXPECT_FALSE(SameIgnoringCase("door.sys", "door.sy"));
  EXPECT_FALSE(SameIgnoringCase("fd", "fd:"));
  // These are 0x40 and 0x60, which differ by the same 0x20 as A and a. Ignoring that bit for every
  // byte would wrongly match them.
  EXPECT_FALSE(SameIgnoringCase("@", "`"));        // one bit apart, but no letters
  EXPECT_FALSE(SameIgnoringCase("\x82", "\x90"));  // CP437 e acute and E acute
}

// Needs a file system that tells case apart, or the two files would be one.
TEST_F(FilesInTempDir, ExactNameWins) {
  Touch("DOOR.SYS");
  Touch("door.sys");
  EXPECT_EQ(FindFileAnyCase("door.sys"), "door.sys");
  EXPECT_EQ(FindFileAnyCase("DOOR.SYS"), "DOOR.SYS");
}

TEST_F(FilesInTempDir, OtherCaseInTheSameDirectory) {
  fs::create_directory("Boards");
  Touch("Boards/pcboard.sys");
  // The answer carries the name as it is on disk, with the directory part as it was given.
  EXPECT_EQ(FindFileAnyCase("Boards/PCBOARD.SYS"), "Boards/pcboard.sys");
  const std::string absolute = (dir_ / "Boards" / "PcBoard.Sys").string();
  EXPECT_EQ(FindFileAnyCase(absolute), (dir_ / "Boards" / "pcboard.sys").string());
  Touch("Door.Sys");
  EXPECT_EQ(FindFileAnyCase("DOOR.SYS"), "Door.Sys");
}

TEST_F(FilesInTempDir, DirectoryCaseIsKept) {
  fs::create_directory("Boards");
  Touch("Boards/door.sys");
  // Only the last part of a path is matched without case, so the file under Boards is not found.
  EXPECT_EQ(FindFileAnyCase("BOARDS/DOOR.SYS"), "BOARDS/DOOR.SYS");
}

// A name that comes back unchanged does not prove that the file exists. A missing directory and an
// empty name are answered the same way, without an exception.
TEST_F(FilesInTempDir, MissingNameComesBackUnchanged) {
  Touch("door.sys");
  EXPECT_EQ(FindFileAnyCase("DORINFO1.DEF"), "DORINFO1.DEF");
  EXPECT_EQ(FindFileAnyCase("nowhere/DOOR.SYS"), "nowhere/DOOR.SYS");
  EXPECT_EQ(FindFileAnyCase(""), "");
}

}  // namespace
