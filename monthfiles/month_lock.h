// The lock of the month's files, which every program takes around its read-modify-write of
// them, and the clean-up that only its holder may do.
#pragma once

#include <functional>
#include <optional>

#include "datafiles/file_lock.h"

inline constexpr const char* kMonthLockFile = "tandral.lck";
inline constexpr double kMonthLockWaitSeconds = 30;

// How the calling program waits: its clock in seconds (a clock of the time of day may pass
// midnight) and a pause of some milliseconds.
struct LockWait {
  std::function<double()> seconds;
  std::function<void(int milliseconds)> pause;
};

// The wait of a program without a clock of its own: the steady clock and a sleep.
LockWait SteadyLockWait();
// The lock as such a program takes it (tandinit, tandedit), waiting for the node that is
// changing the month's files; raises FileFailure (70) when it never came.
FileLock LockMonthFilesOrFail();

// Rounds of work on the month's files done outside the lock and found stale under it before
// one round is done holding it throughout, so that every such work ends.
inline constexpr int kRoundsOutsideTheLock = 3;

// The lock of the month's files as the calling program takes it.
using MonthLockTaker = std::function<FileLock()>;

// A change of the month's files that keeps other nodes waiting only for its last step:
// `prepare` reads and builds outside the lock (false: there is nothing to do, and the change
// is given up), `commit` under it puts the result in place unless another node changed the
// files since (false). A lost round starts over; after kRoundsOutsideTheLock of them the lock
// is held from `prepare` to `commit` until a commit holds, so every change ends. Returns
// whether a commit was made. What either step raises ends it, the lock let go.
bool ChangeMonthFiles(const MonthLockTaker& lock, const std::function<bool()>& prepare,
                      const std::function<bool()>& commit);

// The lock, tried again and again for up to kMonthLockWaitSeconds; nullopt when it never came.
// Raises FileFailure when the lock file cannot be made.
std::optional<FileLock> WaitForMonthLock(const LockWait& wait);

// Removes what a crash in the middle of the atomic writes of the month's files left: the
// temporary files that IsLeftoverTemporary finds a crash's. A save that another node prepares
// outside the lock stays. Under the lock.
void RemoveLeftoverTemporaries();
