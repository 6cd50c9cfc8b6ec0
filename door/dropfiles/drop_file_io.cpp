// Text drop files with their own line ends, fixed records and whole-file replacement, every
// failure a DoorError at the format's location that names the file.

#include "door/dropfiles/drop_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "datafiles/descriptor.h"
#include "datafiles/file_failure.h"
#include "datafiles/file_replacement.h"
#include "datafiles/whole_files.h"
#include "platform/errors.h"

namespace {

// Reads, splits and rewrites drop files, turning system errors and FileFailures into DoorErrors
// that carry the caller's location. A text file is loaded whole, loses its end mark and is split
// into lines and a parallel list of line ends, which the replacement joins again. Fixed records
// are instead read and overwritten in place by offset. Nothing is remembered between calls, so
// each call looks at the file afresh.
constexpr char kEndMark = 26;  // Ctrl-Z

[[noreturn]] void Fail(int location, const std::string& what, const std::string& path) {
  // Saved first, because building the strings below may change errno.
  const int err = errno;
  const std::string detail = what + " " + path + ": " + std::strerror(err);
  throw DoorError(ErrorNumberFromErrno(err, FailedCall::kRecord), location, detail, detail);
}

[[noreturn]] void Failed(const FileFailure& failure, int location) {
  throw DoorError(failure.number, location, failure.what(), failure.what());
}

// Record 1 starts at offset 0; record 3 of 128-byte records starts at 256. Numbers below 1 are
// refused here, before the file is opened.
off_t RecordOffset(size_t length, long number, int location, const std::string& path) {
  if (number < 1) {
    throw DoorError(errnum::kBadRecordNumber, location, "bad record number",
                    "cannot read " + path + ": there is no record " + std::to_string(number));
  }
  return static_cast<off_t>(number - 1) * static_cast<off_t>(length);
}

bool IsLineEndOrMark(char ch) {
  return ch == '\r' || ch == '\n' || ch == kEndMark;
}

// The bytes before a trailing end-of-file mark.
std::string_view WithoutEndMark(std::string_view bytes) {
  // Steps back over the closing run of line ends and marks, then cuts at the first mark in that
  // run. "A", CR LF, Ctrl-Z, CR LF keeps "A", CR LF. Without a mark in the run nothing is cut, so
  // final line ends stay.
  size_t tail = bytes.size();
  while (tail > 0 && IsLineEndOrMark(bytes[tail - 1])) --tail;
  const size_t mark = bytes.find(kEndMark, tail);
  return mark == std::string_view::npos ? bytes : bytes.substr(0, mark);
}

bool IsControl(char ch) {
  // Where char is signed, accented and line-drawing bytes above 127 would be negative and pass for
  // controls without this cast.
  const auto code = static_cast<unsigned char>(ch);
  return (code < 32 && ch != '\r' && ch != '\n' && ch != '\t') || code == 127;
}

}  // namespace

bool RegularFileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WhyNotAFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  return S_ISREG(info.st_mode) ? "" : "it is not a file";
}

long long RegularFileSize(const std::string& path) {
  struct stat info {};
  // A directory or device gives -1 as well, so LargerThanADropFile is false for it.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size);
}

void RaiseNamingTheFile(const DoorError& error, const std::string& detail) {
  if (!error.detail.empty()) throw error;
  throw DoorError(error.number, error.location, error.what(), detail);
}

bool LargerThanADropFile(const std::string& path) {
  return RegularFileSize(path) > kLargestDropFile;
}

std::string ReadDropFileBytes(const std::string& path, int location) {
  try {
    // WithoutEndMark returns a view into the temporary that holds the file, so the copy must be
    // made within this same expression.
    return std::string(WithoutEndMark(ReadFileBytesOrFail(path)));
  } catch (const FileFailure& failure) {
    Failed(failure, location);
  }
}

std::string WhyNoDropFile(std::string_view bytes) {
  if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return bytes.empty() ? "it is empty" : "it holds nothing but line ends";
  }
  // Counted by lines, not by bytes: a write-back keeps every line and may only take control
  // characters out of a line it rewrites, so a file the door took is never refused for what
  // the door itself wrote (shorter numbers, trimmed blanks).
  const std::vector<std::string> lines = SplitDropText(bytes).lines;
  const auto controls = static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), IsControl));
  const auto linesWithControls =
      static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return std::any_of(line.begin(), line.end(), IsControl);
      }));
  // Both conditions must hold. Three controls on 1 line of 40 pass, since 4 is not above 40; three
  // spread over 2 lines of 7 are refused, since 8 is. One or two controls never refuse a file,
  // however short.
  if (controls > 2 && linesWithControls * 4 > lines.size()) {
    return "it holds binary data, not the lines of a drop file";
  }
  return "";
}

// Keeps both lists equally long, so joining them gives back the same bytes. "A", CR LF, "B" gives
// lines "A" and "B" with ends CR LF and empty. A line end that closes the text starts no further
// empty line.
DropFileText SplitDropText(std::string_view bytes) {
  DropFileText text;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    if (lf == std::string_view::npos) {
      text.lines.emplace_back(bytes.substr(start));
      text.ends.emplace_back();
      break;
    }
    // The first test keeps the index from wrapping when the text begins with LF.
    const bool crlf = lf > start && bytes[lf - 1] == '\r';
    const size_t end = crlf ? lf - 1 : lf;
    text.lines.emplace_back(bytes.substr(start, end - start));
    text.ends.emplace_back(crlf ? "\r\n" : "\n");
    start = lf + 1;
  }
  // The first line's end speaks for the whole file; unless it is a lone LF, the field keeps its
  // default.
  if (!text.ends.empty() && text.ends.front() == "\n") text.lineEnd = "\n";
  return text;
}

std::vector<std::string> ReadDropLines(const std::string& path, int location) {
  return SplitDropText(ReadDropFileBytes(path, location)).lines;
}

std::string ReadRecord(const std::string& path, size_t length, long number, int location) {
  const off_t offset = RecordOffset(length, number, location, path);
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) Fail(location, "cannot open", path);
  std::string image(length, '\0');
  size_t done = 0;
  while (done < length) {
    const ssize_t got =
        ::pread(fd.Get(), image.data() + done, length - done, offset + static_cast<off_t>(done));
    // A read interrupted by a signal is repeated; a short one moves `done` on and the loop fetches
    // the rest.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(location, "cannot read", path);
    // Zero bytes means the file ends inside or before this record, so a partial record is never
    // returned.
    if (got == 0) {
      throw DoorError(errnum::kInputPastEnd, location, "short record in " + path,
                      "cannot read " + path + ": record " + std::to_string(number) + " of " +
                          std::to_string(length) + " bytes is not there whole");
    }
    done += static_cast<size_t>(got);
  }
  return image;
}

void WriteRecord(const std::string& path, size_t length, long number, const std::string& image,
                 int location) {
  const off_t offset = RecordOffset(length, number, location, path);
  // A shorter image would make the write run past its end; of a longer one only the first `length`
  // bytes are written.
  if (image.size() < length) throw DoorError(errnum::kIllegalFunctionCall, location, "no record");
  // Opened without creating or truncating: a missing file is an error, and the other records stay
  // as they are.
  const Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.Get() < 0) Fail(location, "cannot open", path);
  size_t done = 0;
  while (done < length) {
    const ssize_t put =
        ::pwrite(fd.Get(), image.data() + done, length - done, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying without progress could loop forever.
    if (put <= 0) Fail(location, "cannot write", path);
    done += static_cast<size_t>(put);
  }
}

void ReplaceDropFile(const std::string& path, const std::vector<std::string>& lines,
                     const std::vector<std::string>& ends, int location) {
  std::string content;
  for (size_t i = 0; i < lines.size(); ++i) {
    content += lines[i];
    // Lines beyond the list of ends, such as added ones, get CR LF.
    content += i < ends.size() ? ends[i] : "\r\n";
  }
  try {
    ReplaceFile(path, content);
  } catch (const FileFailure& failure) {
    Failed(failure, location);
  }
}
