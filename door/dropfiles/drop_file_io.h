// File access of the drop-file readers and the write-back, with the drop files' error numbers
// and locations.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Every failure is a DoorError with the program's error number and the caller's location. Paths
// are used as given; callers pass the file found in any case.

// True when the path names an existing regular file.
bool RegularFileExists(const std::string& path);
// The file's size in bytes; -1 when it does not exist.
long long RegularFileSize(const std::string& path);

// The lines of a text file (CR LF or LF ends a line, Ctrl-Z ends the file), at most
// `maxLines` of them and padded with empty lines to exactly that many; each trimmed of
// blanks when `trim` is set. maxLines 0 takes every line the file has, unpadded. With them,
// the line end the file is written back with (see LineEndOf).
struct DropText {
  std::vector<std::string> lines;
  std::string lineEnd;
};
DropText ReadDropText(const std::string& path, size_t maxLines, bool trim, int location);
std::vector<std::string> ReadDropLines(const std::string& path, size_t maxLines, bool trim,
                                       int location);

// Record `number` (1-based) of a file of fixed-length records: a missing file is error 53,
// a record number below 1 error 63, a record that the file does not hold whole error 62.
std::string ReadRecord(const std::string& path, size_t length, long number, int location);
// Overwrites record `number` of an existing file in place.
void WriteRecord(const std::string& path, size_t length, long number, const std::string& image,
                 int location);

// Writes the lines, each followed by the line end, into a new file beside `path` and renames it
// into place, so the old file stays whole until the new one is complete.
void ReplaceDropFile(const std::string& path, const std::vector<std::string>& lines,
                     std::string_view lineEnd, int location);
