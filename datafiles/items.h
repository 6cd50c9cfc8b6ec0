// Items and number forms of the programs' text files: items read from a whole text or from a
// file a block at a time, numbers written so that they read back as written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Items: leading blanks skipped, an item ends at a comma or at the end of its line, a text
// item that begins with a double quote runs to the closing quote.
class ItemReader {
 public:
  explicit ItemReader(std::string_view content);
  // Reads the open file a block at a time, as the items need it, so that a file of any size
  // takes no more memory than a block; the descriptor stays the caller's. A failed read raises
  // FileFailure that names the file as `name`.
  explicit ItemReader(int fd, std::string name = "a data file");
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
  std::string name_;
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
