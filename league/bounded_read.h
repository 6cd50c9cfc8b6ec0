// Reading a file with a limit on its size, for everything the league takes from outside: the
// configuration and whatever the mailer brought.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

enum class ReadStatus { kRead, kMissing, kTooBig, kUnreadable };

struct BoundedRead {
  ReadStatus status = ReadStatus::kUnreadable;
  std::string content;  // the whole file, byte for byte, when read
  mode_t mode = 0;      // its permission bits, when read
  std::string error;    // why it could not be read
};

// A regular file of at most `maxBytes` bytes, read whole. Links are followed; anything that is
// not a regular file is unreadable.
BoundedRead ReadBounded(const std::string& path, size_t maxBytes);
