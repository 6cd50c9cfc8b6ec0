// The door's 80 x 25 copy of a screen, kept by interpreting the ANSI subset that the door and
// its picture files use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/escape_scanner.h"

// One cell of the PC text screen: character code and attribute (bits 0-3 foreground, 4-6
// background, 7 blink).
struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = 0x07;
  bool operator==(const Cell&) const = default;
};

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr size_t kScreenCells = static_cast<size_t>(kScreenRows) * kScreenColumns;

// The door's 80 x 25 copy of a screen, kept by interpreting the ANSI subset that the door and
// its picture files send: cursor position and moves (H f A B C D), save and restore (s u),
// SGR colours with bold and blink (m), clear screen (2J), clear to end of line (K), scroll
// region (r). Controls CR, LF, BS, BEL and TAB act as controls; every other byte is a glyph.
class ScreenCopy {
 public:
  ScreenCopy();

  void Feed(std::string_view bytes);
  // Writes bytes as glyphs at the cursor, with no control meaning (status line arrows).
  void PutGlyphs(std::string_view bytes);

  [[nodiscard]] const Cell& At(int row, int column) const;  // 1-based
  Cell& At(int row, int column);
  [[nodiscard]] std::string RowText(int row) const;  // the 80 characters of a row
  // The characters of a row from column `from`, `count` cells.
  [[nodiscard]] std::string Text(int row, int from, int count) const;

  [[nodiscard]] int CursorRow() const { return row_; }
  [[nodiscard]] int CursorColumn() const { return column_; }
  void MoveCursor(int row, int column);
  [[nodiscard]] unsigned char Attribute() const { return attr_; }
  void SetAttribute(unsigned char attr);
  [[nodiscard]] int ScrollTop() const { return top_; }
  [[nodiscard]] int ScrollBottom() const { return bottom_; }
  void SetScrollRegion(int top, int bottom);
  void Clear(int fromRow, int toRow);  // blanks rows in the current attribute

  [[nodiscard]] const std::array<Cell, kScreenCells>& Cells() const { return cells_; }

 private:
  void Step(unsigned char byte);
  void PutChar(unsigned char ch);
  void LineFeed();
  void ScrollUp();
  void BlankCells(int row, int from, int to);
  void EndSequence();
  void RunSequence(char final, std::string_view params);
  void ApplySgr(std::string_view params);
  void UpdateAttribute();

  std::array<Cell, kScreenCells> cells_{};
  int row_ = 1;
  int column_ = 1;
  int savedRow_ = 1;
  int savedColumn_ = 1;
  int top_ = 1;
  int bottom_ = kScreenRows;
  bool wrapPending_ = false;  // the last column was written; the next glyph starts a new line
  unsigned char attr_ = 0x07;
  bool bold_ = false;
  bool blink_ = false;
  int fg_ = 7;
  int bg_ = 0;
  EscapeScanner scanner_;
};
