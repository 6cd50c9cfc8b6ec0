// The lock that nodes sharing a door directory take around every read-modify-write of the
// month's files (player.dat, hiscore.dat, the deal set), and tandinit around its reset. It sits
// with the file conventions because tandral and tandinit both take it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "datafiles/descriptor.h"

inline constexpr const char* kMonthLockFile = "tandral.lck";

// An exclusive fcntl record lock on a whole file, held while this lives; closing its
// descriptor lets it go. It is a lock of the open file description, so it also keeps out
// another descriptor of the same process, and no other close of the file drops it.
class FileLock {
 public:
  // The lock when nobody else holds it, nullopt when someone does. The file is created when
  // missing. Raises FileFailure when it cannot be opened or locked.
  static std::optional<FileLock> TryTake(const std::string& path);

 private:
  explicit FileLock(Descriptor fd) : fd_(std::move(fd)) {}
  Descriptor fd_;
};

// Tries until the lock is free, calling `wait` between tries; nullopt once `wait` gives up by
// returning false.
std::optional<FileLock> TakeFileLock(const std::string& path, const std::function<bool()>& wait);
