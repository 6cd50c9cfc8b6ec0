// The checks every reader makes before its first field, with the sysop's notice.

#include "door/dropfiles/check_drop_file.h"

#include "door/dropfiles/drop_file_io.h"
#include "door/state/visit_end.h"
#include "platform/errors.h"
#include "platform/files.h"

// Refuses a drop file by throwing a ToldFailure. Presence and content are separate steps: the
// first resolves the name in any case but hands no path back, while the read uses its path as
// given, so a reader must resolve the name itself.
void DropFileUnreadable(int number, int code, const std::string& detail) {
  throw ToldFailure(Notice::kSystemFileUnreadable, number, code, detail);
}

void CheckDropFile(const std::string& path, int code) {
  const std::string found = FindFileAnyCase(path);
  const std::string why = WhyNotAFile(found);
  if (why.empty()) return;
  DropFileUnreadable(errnum::kFileNotFound, code, "cannot open " + found + ": " + why);
}

std::string ReadDropFileOrRefuse(const std::string& path, int code) {
  const auto refuse = [&](const std::string& why) {
    DropFileUnreadable(errnum::kInputPastEnd, code, "cannot read " + path + ": " + why);
  };
  // Tested before the read so that an oversized file is never loaded. A missing file has size -1,
  // passes here and fails in the read.
  if (LargerThanADropFile(path)) {
    refuse("it is larger than any drop file (" + std::to_string(kLargestDropFile / 1024) +
           " KiB at most)");
  }
  std::string bytes;
  try {
    bytes = ReadDropFileBytes(path, code);
  } catch (const DoorError& error) {
    // The read failure keeps its own number; only files refused for their size or content get 62.
    DropFileUnreadable(error.number, code, error.detail);
  }
  const std::string why = WhyNoDropFile(bytes);
  if (!why.empty()) refuse(why);
  return bytes;
}
