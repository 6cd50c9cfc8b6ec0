// The text-file conventions the three programs share, below the door so that rankbul and tandinit
// use them too: CP437 bytes, CR LF line ends, items, number forms, safe replacement.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/descriptor.h"

// Nothing stands after the last line end, and a Ctrl-Z read from a file ends it.

// A file that could not be read or written, with the program's error number (53 missing,
// 61 disk full, 62 read past the end, 70 access denied, 76 path not found).
struct FileFailure : std::runtime_error {
  FileFailure(int number, const std::string& what)
      : std::runtime_error(what), errorNumber(number) {}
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
  // Reads the open file a block at a time, as the items need it, so that a file of any size
  // takes no more memory than a block; the descriptor stays the caller's. A failed read raises
  // FileFailure.
  explicit ItemReader(int fd);
  bool AtEnd();
  // The next item as text, of which at most `most` characters are kept (the rest is passed
  // over); nullopt at the end of the content.
  std::optional<std::string> NextText(size_t most = std::string::npos);
  // The next item as a number (leading sign and digits, decimal point allowed); nullopt at the
  // end of the content; a non-numeric item reads as 0.
  std::optional<double> NextNumber();
  // How many bytes the items read so far took.
  [[nodiscard]] size_t Taken() const { return dropped_ + pos_; }

 private:
  int Peek();  // the next byte, or -1 at the end
  bool Fill();
  void EndItem();

  std::string buffer_;
  size_t pos_ = 0;
  size_t dropped_ = 0;  // bytes taken and no longer in the buffer
  int fd_ = -1;
  bool drained_ = true;  // nothing more to read from the file
};

// The leading number of a text: blanks skipped, a sign, the digits up to the first other
// character (reading stops past 1,000,000,000); nothing numeric gives 0. "00" gives 0, "7-" 7.
long LeadingNumber(std::string_view text);

// A number as the door writes it on screen and in files: one leading blank for a value that
// is not negative (the sign place), whole numbers without point, other values with as many
// digits as read back the same value, never in exponent form. 12 -> " 12", -3 -> "-3",
// 1234567.5 -> " 1234567.5".
std::string NumberText(double value);

// Line form: a text unchanged; a number with its sign place and one trailing blank (" 12 ").
std::string LineFormNumber(double value);
// List form of one line: values separated by commas, texts in double quotes, numbers bare.
class ListLine {
 public:
  ListLine& Text(std::string_view text);
  ListLine& Number(double value);
  // A text as it stands, without quotes: for one that holds a double quote, which the quoted
  // form cannot, and that still reads back whole (no comma, line end or blanks at its ends).
  ListLine& Bare(std::string_view text);
  [[nodiscard]] const std::string& Line() const { return line_; }

 private:
  std::string line_;
};

// Joins lines with the line end (CR LF unless told otherwise) after each.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");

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
