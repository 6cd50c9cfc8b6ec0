// The three files tandinit writes, byte for byte as the game expects them before its first month.

#include "init/initialise.h"

#include <optional>

#include "base/error_numbers.h"
#include "datafiles/file_failure.h"
#include "datafiles/file_lock.h"
#include "monthfiles/month_lock.h"
#include "monthfiles/player_file.h"

namespace {

// A reset on a live board waits for the node that is changing the month's files.
FileLock LockMonthFiles() {
  std::optional<FileLock> lock = WaitForMonthLock(SteadyLockWait());
  if (!lock)
    throw FileFailure(errnum::kPermissionDenied, "the door's files are kept busy by another node");
  return *std::move(lock);
}

}  // namespace

// The player file's date belongs to no month, so the game's first start resets the month.
void InitialiseDataFiles() {
  const FileLock lock = LockMonthFiles();
  WriteInitialFiles();
}
