// tandedit check: the verdicts on the month's files, and the repair that keeps every sound
// record and sets the others aside.

#include "edit/check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/work_dir.h"
#include "monthfiles/deal_files.h"
#include "monthfiles/player_file.h"

namespace {

using ::testing::HasSubstr;

// Runs the check of the month's files on small files in a scratch directory and compares verdicts
// and bytes. SortOutRecords is tested on text alone; the CheckTest cases start from sound player,
// score and deal files, damage or remove some, and call CheckMonthFiles with its first argument
// false to be told and true to repair. Lock and NoLeague are handed to it as callbacks, the second
// answering that there is no source. Lock dereferences what TryTake gives, so the lock must be
// free when it is called.
FileLock Lock() {
  return *FileLock::TryTake(kMonthLockFile);
}

std::optional<UniformSource> NoLeague(const std::string&) {
  return std::nullopt;
}

DealCards InOrder() {
  DealCards cards{};
  for (int k = 0; k < kCards; ++k) cards[static_cast<size_t>(k)] = k + 1;
  return cards;
}

const FileVerdict& Of(const std::vector<FileVerdict>& verdicts, const std::string& file) {
  for (const FileVerdict& verdict : verdicts) {
    if (verdict.file == file) return verdict;
  }
  // Throwing makes a file without a verdict fail the test by name; there is no verdict to return a
  // reference to.
  throw std::out_of_range("no verdict on " + file);
}

TEST(SortOutRecords, KeepsEverySoundRecordAndSetsTheOthersAsideWithTheirReasons) {
  const std::optional<SortedOut> sorted = SortOutRecords(
      "01-01-2027\r\n 9 \r\n"
      "\"Bob\",\"01-02-2027\",300,2\r\n"
      "\"Cy\",\"01-02-2027\",300,45\r\n"
      "xx\r\n"
      "\r\n"
      "\"Dee\",\"01-02-2027\",1,1,\"Eve\"\r\n"
      "\"Ann\",\"01-02-2027\",900,4\r\n"
      "\"Fay\",\"" +
          std::string(256, '1') + "\",1,4\r\n",
      "NOW");
  ASSERT_TRUE(sorted);
  EXPECT_EQ(
      sorted->playerFile,
      "01-01-2027\r\n 2 \r\n\"Ann\",\"01-02-2027\",900,4\r\n\"Bob\",\"01-02-2027\",300,2\r\n");
  EXPECT_EQ(sorted->kept, 2u);
  EXPECT_EQ(sorted->aside, 4u);
  EXPECT_THAT(sorted->setAside, HasSubstr("NOW"));
  EXPECT_THAT(sorted->setAside,
              HasSubstr("line 4: the record has days played that are not a whole number from 0 "
                        "to 31\r\n\"Cy\",\"01-02-2027\",300,45\r\n"));
  EXPECT_THAT(sorted->setAside, HasSubstr("line 5: fewer than a record's four values\r\nxx\r\n"));
  EXPECT_THAT(sorted->setAside, HasSubstr("line 7: more values than a record's four\r\n"));
  EXPECT_THAT(sorted->setAside,
              HasSubstr("line 9: the record has a play date too long to be one\r\n"));
  EXPECT_FALSE(SortOutRecords("", "NOW"));
}

class CheckTest : public ::testing::Test {
 protected:
  CheckTest() {
    WriteTestFile(kPlayerFile, "01-01-2027\r\n 1 \r\n\"Ann\",\"01-02-2027\",900,4\r\n");
    WriteTestFile(kScoreFile, InitialScoreFile());
    WriteTestFile("1.crd", DealFileText(InOrder()));
  }
  ScopedWorkDir work_;
};

TEST_F(CheckTest, SoundFilesAreSaidSoundAndLeftAlone) {
  const std::vector<FileVerdict> verdicts = CheckMonthFiles(true, Lock, NoLeague);
  for (const FileVerdict& verdict : verdicts) EXPECT_TRUE(verdict.sound) << verdict.file;
  EXPECT_EQ(ReadTestFile(kPlayerFile), "01-01-2027\r\n 1 \r\n\"Ann\",\"01-02-2027\",900,4\r\n");
  EXPECT_EQ(ReadTestFile("1.crd"), DealFileText(InOrder()));
  EXPECT_FALSE(std::filesystem::exists(kSetAsideFile));
}

TEST_F(CheckTest, DamageIsToldThenRepairedAsTheDoorWould) {
  // Bob's 99 days are beyond the 31 allowed, while Ann's record is sound, so the repair has to
  // bring the count from 2 down to 1.
  const std::string damaged =
      "01-01-2027\r\n 2 \r\n\"Ann\",\"01-02-2027\",900,4\r\n\"Bob\",\"01-02-2027\",3,99\r\n";
  WriteTestFile(kPlayerFile, damaged);
  WriteTestFile(kScoreFile, "\"Nobody\"\r\n");
  WriteTestFile("2.crd", " 7 \r\n");

  const std::vector<FileVerdict> told = CheckMonthFiles(false, Lock, NoLeague);
  EXPECT_FALSE(Of(told, kPlayerFile).sound);
  EXPECT_THAT(Of(told, kPlayerFile).what, HasSubstr("the door stops every visit"));
  EXPECT_FALSE(Of(told, kScoreFile).sound);
  EXPECT_FALSE(Of(told, "2.crd").sound);
  EXPECT_EQ(ReadTestFile(kPlayerFile), damaged);

  const std::vector<FileVerdict> repaired = CheckMonthFiles(true, Lock, NoLeague);
  for (const FileVerdict& verdict : repaired) EXPECT_TRUE(verdict.sound) << verdict.file;
  EXPECT_EQ(ReadTestFile(kPlayerFile), "01-01-2027\r\n 1 \r\n\"Ann\",\"01-02-2027\",900,4\r\n");
  EXPECT_THAT(ReadTestFile(kSetAsideFile), HasSubstr("\"Bob\",\"01-02-2027\",3,99\r\n"));
  EXPECT_EQ(ReadTestFile(kScoreFile), InitialScoreFile());
  EXPECT_THAT(ReadTestFile(kScoreSetAsideFile), HasSubstr("\"Nobody\""));
  EXPECT_TRUE(ReadDealFile(2));
  EXPECT_EQ(ReadTestFile("1.crd"), DealFileText(InOrder()));
  EXPECT_NO_THROW(ReadPlayerTable());
}

TEST_F(CheckTest, AMissingPlayerFileIsNotMade) {
  std::filesystem::remove(kPlayerFile);
  // Repair is asked for, yet the verdict stays unsound, names tandinit and leaves no player file
  // behind.
  const std::vector<FileVerdict> verdicts = CheckMonthFiles(true, Lock, NoLeague);
  EXPECT_FALSE(Of(verdicts, kPlayerFile).sound);
  EXPECT_THAT(Of(verdicts, kPlayerFile).what, HasSubstr("tandinit"));
  EXPECT_FALSE(std::filesystem::exists(kPlayerFile));
}

}  // namespace
