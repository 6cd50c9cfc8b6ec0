// File access of the drop-file readers and the write-back, with the drop files' error numbers
// and locations: the text of a drop file and its lines, fixed records, whole-file replacement.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "door/state/caller_record.h"
#include "platform/errors.h"

// Every failure is a DoorError with the program's error number, the caller's location and, as
// its detail, the file and why. Paths are used as given; callers pass the file found in any
// case.

// Raises `error` again; one that names no file yet gets `detail` (which names it) as its
// detail.
[[noreturn]] void RaiseNamingTheFile(const DoorError& error, const std::string& detail);

// True when the path names an existing regular file.
bool RegularFileExists(const std::string& path);
// Why the path names no regular file, as the system says it ("No such file or directory",
// "Permission denied", ...); "" when it names one.
std::string WhyNotAFile(const std::string& path);
// The file's size in bytes; -1 when it does not exist.
long long RegularFileSize(const std::string& path);

// The largest file taken for a drop file: boards write a few hundred bytes, so anything near
// this is no drop file, and reading it whole would only cost time and memory.
constexpr long long kLargestDropFile = 64LL * 1024;
// True when the file at `path` is larger than that.
bool LargerThanADropFile(const std::string& path);
// The longest text a reader keeps of a line (a DOS door's line); the write-back still puts the
// whole line back while the door leaves its field alone.
constexpr size_t kLongestDropText = 255;

// Every byte of a text drop file up to its end-of-file mark. Only a trailing mark ends the file:
// a Ctrl-Z followed by nothing but Ctrl-Zs and line ends. A Ctrl-Z inside a line is an ordinary
// control character of that line.
std::string ReadDropFileBytes(const std::string& path, int location);
// Why the bytes cannot be a text drop file ("" when they can): nothing in them but blanks and
// line ends, or binary data rather than lines of text (control characters other than tab and
// the line ends in more than a few places and on more than one line of 4).
std::string WhyNoDropFile(std::string_view bytes);
// The lines of the bytes, each with its own end (CR LF, or a lone LF); a CR that does not end a
// line stays in it.
DropFileText SplitDropText(std::string_view bytes);
// The lines of a text file of the board (PCBOARD.DAT), as SplitDropText gives them.
std::vector<std::string> ReadDropLines(const std::string& path, int location);

// Record `number` (1-based) of a file of fixed-length records: a missing file is error 53,
// a record number below 1 error 63, a record that the file does not hold whole error 62.
std::string ReadRecord(const std::string& path, size_t length, long number, int location);
// Overwrites record `number` of an existing file in place.
void WriteRecord(const std::string& path, size_t length, long number, const std::string& image,
                 int location);

// Writes each line followed by its end into a new file beside `path` and renames it into place,
// so the old file stays whole until the new one is complete.
void ReplaceDropFile(const std::string& path, const std::vector<std::string>& lines,
                     const std::vector<std::string>& ends, int location);
