// The text-file conventions the three programs share, below the door so that rankbul and tandinit
// use them too: CP437 bytes, CR LF line ends, items, number forms, safe replacement.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Nothing stands after the last line end, and a Ctrl-Z read from a file ends it.

// A file that could not be read or written, with the program's error number (53 missing,
// 61 disk full, 62 read past the end, 70 access denied, 76 path not found).
struct FileFailure : std::runtime_error {
  FileFailure(int errorNumber, const std::string& what)
      : std::runtime_error(what), errorNumber(errorNumber) {}
  int errorNumber;
};

// The whole file, cut at the first Ctrl-Z; nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);
// The same, raising FileFailure when it cannot be opened.
std::string ReadFileOrFail(const std::string& path);
// Every byte of the file, a Ctrl-Z too; raises FileFailure when it cannot be read.
std::string ReadFileBytesOrFail(const std::string& path);

// Lines split at CR LF (a lone LF also ends a line); the last line's end is optional.
std::vector<std::string> SplitLines(std::string_view content);
// The line end a text is written with, as its first line ends: LF for a lone LF, otherwise
// (CR LF, or no line end at all) CR LF.
std::string_view LineEndOf(std::string_view content);

std::string TrimBlanks(std::string_view text);  // leading and trailing blanks
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// Case changes right for CP437 text, whatever the locale: only the ASCII letters change; the
// accented letters and every other code stay as they are.
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
bool Contains(std::string_view text, std::string_view part);

// A configuration file as the programs read it: the door's lines first (4, or 6 when the drop
// file is a GTUSER.BBS, whose board gives the port and node there), then the programs' items.
struct ConfigurationParts {
  size_t doorLines = 4;
  std::string items;  // the lines after the door's, each ended by CR LF
};
ConfigurationParts SplitConfiguration(std::string_view content);

// Items: leading blanks skipped, an item ends at a comma or at the end of its line, a text
// item that begins with a double quote runs to the closing quote.
class ItemReader {
 public:
  explicit ItemReader(std::string_view content);
  bool AtEnd() const;
  // The next item as text; nullopt at the end of the content.
  std::optional<std::string> NextText();
  // The next item as a number (leading sign and digits, decimal point allowed); nullopt at the
  // end of the content; a non-numeric item reads as 0.
  std::optional<double> NextNumber();
  // What follows the items read so far, unread.
  std::string_view Rest() const;

 private:
  std::string content_;
  size_t pos_ = 0;
};

// A number as the door writes it on screen and in files: one leading blank for a value that
// is not negative (the sign place), whole numbers without point. 12 -> " 12", -3 -> "-3".
std::string NumberText(double value);

// Line form: a text unchanged; a number with its sign place and one trailing blank (" 12 ").
std::string LineFormNumber(double value);
// List form of one line: values separated by commas, texts in double quotes, numbers bare.
class ListLine {
 public:
  ListLine& Text(std::string_view text);
  ListLine& Number(double value);
  const std::string& Line() const { return line_; }

 private:
  std::string line_;
};

// Joins lines with the line end (CR LF unless told otherwise) after each.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");

// Replaces a file atomically: writes a temporary file in the same directory, syncs it, renames
// it into place and syncs the directory, so a crash or a full disk never leaves a truncated
// file and a later replacement never reaches the disk before this one. Raises FileFailure.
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
// Writes a file in place (no temporary), raising FileFailure.
void WriteFileOrFail(const std::string& path, std::string_view content);
