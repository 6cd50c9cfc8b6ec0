// Files replaced atomically, alone or as a set, and the stamp that tells whether a path still
// names the file read or written; the leftovers of a crash told apart.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/descriptor.h"
#include "datafiles/file_failure.h"

// Which file a path named when it was read or written. The file is kept open while this lives,
// so no other file can come to have the same identity; a file that is only ever replaced,
// never written in place, is the same file exactly while its identity, size and time of
// change are the same.
struct FileStamp {
  Descriptor fd{-1};
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec changed{};
};
// The stamp of an open file, which it keeps open. Raises FileFailure.
FileStamp StampOf(Descriptor fd, const std::string& path);
// Whether the path still names the stamped file; false for an empty stamp or a missing file.
bool StillTheFile(const FileStamp& stamp, const std::string& path);

// A file replaced atomically, its new content written a piece at a time: to a temporary file
// in the same directory, synced by Finish, renamed into place by Commit, after which the
// directory is synced. One dropped before Commit leaves nothing behind. Raises FileFailure.
class FileReplacement {
 public:
  explicit FileReplacement(std::string path);
  ~FileReplacement();
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  FileReplacement& operator=(FileReplacement&&) = delete;

  void Write(std::string_view bytes);
  // Everything written is on disk under the temporary name.
  void Finish();
  // The new content has the path's name; its stamp.
  FileStamp Commit();
  [[nodiscard]] const std::string& TemporaryName() const { return temp_; }

 private:
  void Flush();

  std::string path_;
  std::string temp_;
  Descriptor fd_{-1};
  std::string pending_;
  bool committed_ = false;
};

// Replaces a file atomically with a FileReplacement, so a crash or a full disk never leaves a
// truncated file and a later replacement never reaches the disk before this one.
void ReplaceFile(const std::string& path, std::string_view content);

struct FileContent {
  std::string path;
  std::string content;
};
// Replaces files of one directory as a set: all are written under temporary names, synced to
// disk with one sync, then renamed into place in their order and the directory synced. After
// a crash each file is whole, old or new. Raises FileFailure, leaving no temporary behind.
void ReplaceFiles(const std::vector<FileContent>& files);

// The name a temporary file of ReplaceFile or ReplaceFiles was to replace ("player.dat" for
// ".player.dat.tmp123-4"); nullopt for any other name.
std::optional<std::string> TemporaryTarget(std::string_view name);
// Whether the temporary file at the path is what a crash left: the process its name gives as
// its writer no longer runs and no one holds a flock on it. Its writer holds one from the
// temporary's creation while it writes it (a FileReplacement until its Commit), which also
// tells a writer whose pid cannot be seen from here. False for another name and for a file that
// cannot be opened.
bool IsLeftoverTemporary(const std::string& path);
// Writes a file in place (no temporary), raising FileFailure.
void WriteFileOrFail(const std::string& path, std::string_view content);
