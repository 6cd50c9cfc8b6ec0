// The lock of the month's files: one holder at a time, a wait that gives up, a lock file that
// cannot be made.

#include "datafiles/file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/work_dir.h"
#include "datafiles/file_failure.h"

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  ScopedWorkDir work_;
};

TEST_F(FileLockTest, OneHolderAtATimeAlsoWithinOneProcess) {
  std::optional<FileLock> kept;
  {
    std::optional<FileLock> first = FileLock::TryTake("tandral.lck");
    ASSERT_TRUE(first);
    EXPECT_TRUE(std::filesystem::exists("tandral.lck"));
    // A lock owned by the process as a whole, such as a POSIX fcntl lock, would be granted again
    // here.
    EXPECT_FALSE(FileLock::TryTake("tandral.lck"));
    // The moved-from object is destroyed at the closing brace and must not release the lock.
    kept = std::move(first);
  }
  EXPECT_FALSE(FileLock::TryTake("tandral.lck")) << "a lock moved elsewhere is still held";
  kept.reset();
  EXPECT_TRUE(FileLock::TryTake("tandral.lck"));
}

TEST_F(FileLockTest, TakingWaitsUntilTheHolderLetsGoOrTheWaitGivesUp) {
  std::optional<FileLock> other = FileLock::TryTake("tandral.lck");
  int waits = 0;
  // The callback is asked after each failed try; its fifth answer is false and ends the wait.
  EXPECT_FALSE(TakeFileLock("tandral.lck", [&waits] { return ++waits < 5; }));
  EXPECT_EQ(waits, 5);
  waits = 0;
  const std::optional<FileLock> mine = TakeFileLock("tandral.lck", [&] {
    // The holder lets go during the third wait, so the next try succeeds and no fourth question
    // comes.
    if (++waits == 3) other.reset();
    return true;
  });
  EXPECT_TRUE(mine);
  EXPECT_EQ(waits, 3);
}

TEST_F(FileLockTest, ALockFileThatCannotBeMadeIsAFileFailure) {
  try {
    FileLock::TryTake("nowhere/tandral.lck");
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    // The missing folder gives ENOENT, which reads as 76 for a lock.
    EXPECT_EQ(failure.number, 76);
  }
}

}  // namespace
