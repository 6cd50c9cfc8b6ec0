// Waiting for the lock of the month's files, and the clean-up of what a crash left.

#include "monthfiles/month_lock.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "base/error_numbers.h"
#include "datafiles/file_failure.h"
#include "datafiles/file_replacement.h"
#include "monthfiles/month_file_names.h"

namespace {

// At this pause the 30 seconds of kMonthLockWaitSeconds leave room for about 600 tries.
constexpr int kRetryMilliseconds = 50;
constexpr double kDaySeconds = 86400;

bool IsMonthFile(const std::string& name) {
  return name == kPlayerFile || name == kScoreFile || name.ends_with(".crd");
}

}  // namespace

LockWait SteadyLockWait() {
  return {
      [] {
        // The steady clock counts from an arbitrary point, so only the difference of two readings
        // means anything.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
      },
      [](int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      }};
}

FileLock LockMonthFilesOrFail() {
  std::optional<FileLock> lock = WaitForMonthLock(SteadyLockWait());
  if (!lock) throw FileFailure(errnum::kPermissionDenied, "the door's files are kept busy by another node");
  return *std::move(lock);
}

std::optional<FileLock> WaitForMonthLock(const LockWait& wait) {
  const double start = wait.seconds();
  return TakeFileLock(kMonthLockFile, [&wait, start] {
    double waited = wait.seconds() - start;
    // A time-of-day clock falls back at midnight: a start of 86390 and a reading of 5 give -86385,
    // which becomes 15 seconds waited.
    if (waited < 0) waited += kDaySeconds;
    // Tested before the pause, so the wait may overrun the limit by about one pause.
    if (waited >= kMonthLockWaitSeconds) return false;
    wait.pause(kRetryMilliseconds);
    return true;
  });
}

void RemoveLeftoverTemporaries() {
  namespace fs = std::filesystem;
  // With an error code, a directory that cannot be opened gives no entries instead of an
  // exception, and a failed removal does not stop the loop.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
    const std::optional<std::string> target = TemporaryTarget(entry.path().filename().string());
    // The name tested is the one the temporary file was to replace, not its own.
    if (target && IsMonthFile(*target) && IsLeftoverTemporary(entry.path().string())) {
      fs::remove(entry.path(), error);
    }
  }
}

bool ChangeMonthFiles(const MonthLockTaker& lock, const std::function<bool()>& prepare,
                      const std::function<bool()>& commit) {
  for (int round = 0; round < kRoundsOutsideTheLock; ++round) {
    if (!prepare()) return false;
    // Held for this round only: a refused commit lets the lock go before the next prepare.
    const FileLock held = lock();
    if (commit()) return true;
  }
  // Other nodes got there first each time: from here only a writer that takes no lock can
  // come between.
  const FileLock held = lock();
  // Each pass prepares again, since a refused commit means the prepared work is stale.
  for (;;) {
    if (!prepare()) return false;
    if (commit()) return true;
  }
}
