// The screen copy's interpreter: cursor moves, colours, clears and the scroll region.

#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// ANSI colour numbers 0-7 (black red green yellow blue magenta cyan white) to PC colours; the
// table is its own inverse.
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The numbers of a parameter text such as "1;31;40"; an empty field is -1 (default). Every
// sequence of a screen goes through here, so they stay off the heap: a scanner keeps at most
// kEscapeParametersKept parameter bytes, which hold at most one number more than that.
struct Numbers {
  std::array<int, kEscapeParametersKept + 1> values{};
  size_t count = 0;

  [[nodiscard]] size_t size() const { return count; }
  int operator[](size_t index) const { return values[index]; }
  [[nodiscard]] const int* begin() const { return values.data(); }
  [[nodiscard]] const int* end() const { return values.data() + count; }
};

// Each ';' closes one number and the end of the text closes the last, so there is always at least
// one: "1;;40" gives 1, -1, 40, and an empty text gives a single -1. Bytes that are neither digits
// nor ';' are skipped.
Numbers NumbersOf(std::string_view params) {
  Numbers numbers;
  int value = -1;
  const auto add = [&numbers](int number) {
    if (numbers.count < numbers.values.size()) numbers.values[numbers.count++] = number;
  };
  for (const char c : params) {
    if (c == ';') {
      add(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      // The cap at 9999 applies after each digit, so a long run of digits cannot overflow the int.
      value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
    }
  }
  add(value);
  return numbers;
}

// The fallback stands in for a missing or empty field only. An explicit 0 is returned as 0, so
// callers that need at least 1 clamp it themselves.
int Param(const Numbers& numbers, size_t index, int fallback) {
  if (index >= numbers.size() || numbers[index] < 0) return fallback;
  return numbers[index];
}

// A count parameter: missing or 0 means 1.
int Count(const Numbers& numbers) {
  return std::max(1, Param(numbers, 0, 1));
}

}  // namespace

ScreenCopy::ScreenCopy() {
  cells_.fill(Cell{});
}

void ScreenCopy::Feed(std::string_view bytes) {
  for (const char c : bytes) Step(static_cast<unsigned char>(c));
}

// The scanner sees each byte first, and only what it calls text reaches the control switch. Its
// state lives in the object, so a sequence may be split between two calls of Feed.
void ScreenCopy::Step(unsigned char byte) {
  switch (scanner_.Read(byte).read) {
    case EscapeRead::kBegin:
    case EscapeRead::kInside:
      return;
    case EscapeRead::kEnd:
      EndSequence();
      return;
    case EscapeRead::kText:
      break;
  }
  switch (byte) {
    case 0:
      return;
    case '\r':
      column_ = 1;
      wrapPending_ = false;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (column_ > 1) --column_;
      wrapPending_ = false;
      return;
    case '\a':
      return;
    case '\t':
      // Tab stops are at columns 9, 17, 25 and so on: from column 8, 7 / 8 * 8 + 9 is 9, and from
      // column 9 it is 17. From column 73 on the sum is 81, which is held at 80. No cell is
      // written.
      column_ = std::min(kScreenColumns, (column_ - 1) / 8 * 8 + 9);
      wrapPending_ = false;
      return;
    default:
      PutChar(byte);
  }
}

void ScreenCopy::PutGlyphs(std::string_view bytes) {
  for (const char c : bytes) PutChar(static_cast<unsigned char>(c));
}

void ScreenCopy::PutChar(unsigned char ch) {
  // The wrap is put off until the next glyph, so filling column 80 of the bottom row does not
  // scroll by itself. LineFeed clears the flag.
  if (wrapPending_) {
    column_ = 1;
    LineFeed();
  }
  At(row_, column_) = Cell{ch, attr_};
  if (column_ < kScreenColumns) {
    ++column_;
  } else {
    wrapPending_ = true;
  }
}

void ScreenCopy::LineFeed() {
  wrapPending_ = false;
  // Only the region's last row scrolls. With region 1-23, a line feed on row 23 scrolls, one on
  // row 24 moves to row 25, and one on row 25 stays there, so rows below the region are never
  // shifted.
  if (row_ == bottom_) {
    ScrollUp();
  } else if (row_ < kScreenRows) {
    ++row_;
  }
}

void ScreenCopy::ScrollUp() {
  auto rowStart = [this](int row) {
    return cells_.begin() + static_cast<ptrdiff_t>((row - 1) * kScreenColumns);
  };
  // The end is the start of the row after the region; for row 25 that is the end of the array. The
  // ranges overlap, but the copy runs forward to a lower address, so each cell is read before it
  // is overwritten.
  std::copy(rowStart(top_ + 1), rowStart(bottom_ + 1), rowStart(top_));
  BlankCells(bottom_, 1, kScreenColumns);
}

void ScreenCopy::BlankCells(int row, int from, int to) {
  for (int column = from; column <= to; ++column) At(row, column) = Cell{' ', attr_};
}

const Cell& ScreenCopy::At(int row, int column) const {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    throw std::out_of_range("screen cell " + std::to_string(row) + "," + std::to_string(column));
  }
  return cells_[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)];
}

Cell& ScreenCopy::At(int row, int column) {
  // Dropping const is valid because this overload runs on a non-const object; the range check
  // stays in one place.
  return const_cast<Cell&>(static_cast<const ScreenCopy&>(*this).At(row, column));
}

std::string ScreenCopy::RowText(int row) const {
  return Text(row, 1, kScreenColumns);
}

std::string ScreenCopy::Text(int row, int from, int count) const {
  std::string text;
  // The count is cut off at column 80, but a row off the screen or a start below 1 makes At throw.
  for (int column = from; column < from + count && column <= kScreenColumns; ++column) {
    text += static_cast<char>(At(row, column).ch);
  }
  return text;
}

void ScreenCopy::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
  wrapPending_ = false;
}

// The parts are kept in step with the packed byte because a later SGR changes some of them and
// rebuilds the byte from all. 0x1F splits into foreground 7, bold, background 1, no blink.
void ScreenCopy::SetAttribute(unsigned char attr) {
  fg_ = attr & 7;
  bold_ = (attr & 8) != 0;
  bg_ = (attr >> 4) & 7;
  blink_ = (attr & 128) != 0;
  attr_ = attr;
}

void ScreenCopy::SetScrollRegion(int top, int bottom) {
  top_ = std::clamp(top, 1, kScreenRows);
  // Clamping against the new top keeps top_ <= bottom_, which ScrollUp relies on for its copy
  // range.
  bottom_ = std::clamp(bottom, top_, kScreenRows);
}

void ScreenCopy::Clear(int fromRow, int toRow) {
  // An empty range does nothing, so callers may pass row_ + 1 on the last row or row_ - 1 on the
  // first.
  for (int row = std::max(1, fromRow); row <= std::min(kScreenRows, toRow); ++row) {
    BlankCells(row, 1, kScreenColumns);
  }
}

// Esc 7 and Esc 8 save and restore the cursor; any other Esc and one byte changes nothing.
void ScreenCopy::EndSequence() {
  const char final = static_cast<char>(scanner_.Final());
  if (scanner_.Introducer().empty()) {
    if (final == '7') {
      savedRow_ = row_;
      savedColumn_ = column_;
    } else if (final == '8') {
      // Shares its one saved position with the 's' and 'u' sequences; a later save by either
      // replaces it.
      MoveCursor(savedRow_, savedColumn_);
    }
    return;
  }
  RunSequence(final, scanner_.Parameters());
}

void ScreenCopy::RunSequence(char final, std::string_view params) {
  if (!params.empty() &&
      (params[0] == '?' || params[0] == '<' || params[0] == '=' || params[0] == '>')) {
    return;  // private modes such as the cursor's visibility change nothing on the copy
  }
  if (final == 'm') {
    ApplySgr(params);
    return;
  }
  const Numbers n = NumbersOf(params);
  // Vertical moves stay inside the scroll region when they start in it.
  const bool inRegion = row_ >= top_ && row_ <= bottom_;
  switch (final) {
    case 'H':
    case 'f':
      MoveCursor(std::max(1, Param(n, 0, 1)), std::max(1, Param(n, 1, 1)));
      return;
    case 'A':
      MoveCursor(std::max(row_ - Count(n), inRegion ? top_ : 1), column_);
      return;
    case 'B':
      MoveCursor(std::min(row_ + Count(n), inRegion ? bottom_ : kScreenRows), column_);
      return;
    case 'C':
      // MoveCursor clamps the column, so sideways moves stop at the edge and never change rows.
      MoveCursor(row_, column_ + Count(n));
      return;
    case 'D':
      MoveCursor(row_, column_ - Count(n));
      return;
    case 's':
      savedRow_ = row_;
      savedColumn_ = column_;
      return;
    case 'u':
      MoveCursor(savedRow_, savedColumn_);
      return;
    case 'J':
      switch (Param(n, 0, 0)) {
        case 0:
          BlankCells(row_, column_, kScreenColumns);
          Clear(row_ + 1, kScreenRows);
          return;
        case 1:
          Clear(1, row_ - 1);
          BlankCells(row_, 1, column_);
          return;
        case 2:
          Clear(1, kScreenRows);
          MoveCursor(1, 1);  // BBS terminals home the cursor on a full clear
          return;
      }
      return;
    case 'K':
      switch (Param(n, 0, 0)) {
        case 0:
          BlankCells(row_, column_, kScreenColumns);
          return;
        case 1:
          BlankCells(row_, 1, column_);
          return;
        case 2:
          BlankCells(row_, 1, kScreenColumns);
          return;
      }
      return;
    case 'r': {
      const int top = std::max(1, Param(n, 0, 1));
      const int bottom = std::min(kScreenRows, Param(n, 1, kScreenRows));
      // A region needs two rows or more; otherwise both region and cursor stay as they were. With
      // no parameters it is 1-25, the whole screen.
      if (top >= bottom) return;
      SetScrollRegion(top, bottom);
      MoveCursor(1, 1);
      return;
    }
    default:
      return;
  }
}

void ScreenCopy::ApplySgr(std::string_view params) {
  // Values apply left to right. An empty text or field arrives as -1 and resets like 0, so "1;;31"
  // ends as red without bold.
  for (const int value : NumbersOf(params)) {
    if (value <= 0) {
      fg_ = 7;
      bg_ = 0;
      bold_ = false;
      blink_ = false;
    } else if (value == 1) {
      bold_ = true;
    } else if (value == 5 || value == 6) {
      blink_ = true;
    } else if (value == 22) {
      bold_ = false;
    } else if (value == 25) {
      blink_ = false;
    } else if (value >= 30 && value <= 37) {
      fg_ = kAnsiToPc[static_cast<size_t>(value - 30)];
    } else if (value == 39) {
      fg_ = 7;
    } else if (value >= 40 && value <= 47) {
      bg_ = kAnsiToPc[static_cast<size_t>(value - 40)];
    } else if (value == 49) {
      bg_ = 0;
    }
  }
  UpdateAttribute();
}

void ScreenCopy::UpdateAttribute() {
  // For "1;33;44" this is 1 * 16 + 6 + 8 = 30 (0x1E). Both colours stay within 0-7, so the parts
  // never overlap and the sum is at most 255.
  attr_ = static_cast<unsigned char>(bg_ * 16 + fg_ + (bold_ ? 8 : 0) + (blink_ ? 128 : 0));
}
