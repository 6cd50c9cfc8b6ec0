// An exclusive lock on a file that processes take turns at, such as the one the nodes of a board
// take around every read-modify-write of the month's files.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "datafiles/descriptor.h"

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

// A `wait` for TakeFileLock that pauses with `pause` between tries and gives up after `tries`
// of them. Each wait it returns counts its own tries.
std::function<bool()> PollingWait(int tries, std::function<void()> pause);
// The same, each pause `gap` of the system's clock.
std::function<bool()> PollingWait(int tries, std::chrono::milliseconds gap);
