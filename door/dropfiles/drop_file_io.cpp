// Text lines, fixed records and whole-file replacement for the drop files, every failure a
// DoorError at the format's location.

#include "door/dropfiles/drop_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "datafiles/descriptor.h"
#include "datafiles/text_files.h"
#include "platform/errors.h"

namespace {

[[noreturn]] void Fail(int location, const std::string& what) {
  throw DoorError(ErrorNumberFromErrno(errno), location, what);
}

off_t RecordOffset(size_t length, long number, int location) {
  if (number < 1) throw DoorError(63, location, "bad record number");
  return static_cast<off_t>(number - 1) * static_cast<off_t>(length);
}

}  // namespace

bool RegularFileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

long long RegularFileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size);
}

DropText ReadDropText(const std::string& path, size_t maxLines, bool trim, int location) {
  std::string content;
  try {
    content = ReadFileOrFail(path);
  } catch (const FileFailure& failure) {
    throw DoorError(failure.errorNumber, location, failure.what());
  }
  DropText text{SplitLines(content), std::string(LineEndOf(content))};
  if (maxLines > 0) text.lines.resize(maxLines);
  if (trim) {
    for (std::string& line : text.lines) line = TrimBlanks(line);
  }
  return text;
}

std::vector<std::string> ReadDropLines(const std::string& path, size_t maxLines, bool trim,
                                       int location) {
  return ReadDropText(path, maxLines, trim, location).lines;
}

std::string ReadRecord(const std::string& path, size_t length, long number, int location) {
  const off_t offset = RecordOffset(length, number, location);
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) Fail(location, "cannot open " + path);
  std::string image(length, '\0');
  size_t done = 0;
  while (done < length) {
    const ssize_t got =
        ::pread(fd.Get(), image.data() + done, length - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(location, "cannot read " + path);
    if (got == 0) throw DoorError(errnum::kInputPastEnd, location, "short record in " + path);
    done += static_cast<size_t>(got);
  }
  return image;
}

void WriteRecord(const std::string& path, size_t length, long number, const std::string& image,
                 int location) {
  const off_t offset = RecordOffset(length, number, location);
  if (image.size() < length) throw DoorError(errnum::kIllegalFunctionCall, location, "no record");
  const Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.Get() < 0) Fail(location, "cannot open " + path);
  size_t done = 0;
  while (done < length) {
    const ssize_t put =
        ::pwrite(fd.Get(), image.data() + done, length - done, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) Fail(location, "cannot write " + path);
    done += static_cast<size_t>(put);
  }
}

void ReplaceDropFile(const std::string& path, const std::vector<std::string>& lines,
                     std::string_view lineEnd, int location) {
  try {
    ReplaceFile(path, JoinLines(lines, lineEnd));
  } catch (const FileFailure& failure) {
    throw DoorError(failure.errorNumber, location, failure.what());
  }
}
