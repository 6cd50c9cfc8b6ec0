// The three files tandinit writes, byte for byte as the game expects them before its first month.

#include "init/initialise.h"

#include <chrono>
#include <optional>
#include <thread>

#include "datafiles/file_lock.h"
#include "datafiles/text_files.h"

namespace {

constexpr std::chrono::seconds kLockWait{30};
constexpr std::chrono::milliseconds kLockRetry{50};

// A reset on a live board waits for the node that is changing the month's files.
FileLock LockMonthFiles() {
  const auto start = std::chrono::steady_clock::now();
  std::optional<FileLock> lock = TakeFileLock(kMonthLockFile, [start] {
    if (std::chrono::steady_clock::now() - start >= kLockWait) return false;
    std::this_thread::sleep_for(kLockRetry);
    return true;
  });
  if (!lock) throw FileFailure(70, "the door's files are kept busy by another node");
  return *std::move(lock);
}

}  // namespace

// The player file's date belongs to no month, so the game's first start resets the month;
// its "Nobody" line is the winner that reset records, and x.crd gives it a deal file to delete.
void InitialiseDataFiles() {
  const FileLock lock = LockMonthFiles();
  const std::string noDate = "00-00-00";
  ReplaceFile("player.dat", JoinLines({noDate, LineFormNumber(0),
                                       ListLine().Text("Nobody").Text(noDate).Number(0).Line()}));
  ReplaceFile("hiscore.dat", JoinLines({ListLine().Text("Nobody").Number(0).Line()}));
  WriteFileOrFail("x.crd", "");
}
