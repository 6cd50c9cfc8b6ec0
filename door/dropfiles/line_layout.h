// The text drop files described line by line: one table per format, which its reader and its
// write-back both follow, and the helpers the tables are written with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "door/dropfiles/drop_conversions.h"
#include "door/state/caller_record.h"

// One line of a layout: where it stands, how the reader takes it into the caller record, how
// the write-back puts it back, and what the write-back keeps of what the board wrote.
struct LineField {
  size_t line;  // 1-based
  // Takes the line's text (trimmed of blanks unless the layout says not, and at most
  // kLongestDropText long) into the record; null when the line is not read.
  void (*read)(CallerRecord& c, const std::string& text, int location);
  // The line the write-back writes; `asRead` is the line as the board wrote it ("" when the
  // file read had no such line). Null when the line is only read.
  std::string (*write)(const CallerRecord& c, const std::string& asRead);
  Keep keep;
};

struct LineLayout {
  int kind;         // dropkind::
  int location;     // droploc::, the reader's code in the error log
  size_t maxLines;  // lines read at most
  bool trimmed;     // lines trimmed of blanks when read (TRIBBS.SYS trims only some)
  std::span<const LineField> fields;  // in the order the reader takes them
  void (*before)(CallerRecord& c);    // before the lines: what the format does not give; or null
  // After the lines, with the lines' texts as the fields got them (1..maxLines, as [0]..);
  // or null.
  void (*after)(CallerRecord& c, std::span<const std::string> texts);
  // How many lines the write-back writes at least (null: maxLines); a board that wrote more
  // gets every line back, the ones past the layout as it wrote them.
  size_t (*linesWritten)(const CallerRecord& c);
};

// Reads Caller().dropFilePath by the layout: the kind set first, the missing file and a file
// that cannot be a drop file refused, then the lines into the fields in the layout's order; a
// caller without a name goes by the alias. The file's lines are kept for the write-back.
void ReadLineLayout(const LineLayout& layout);

// Writes the drop file back by the layout: each line in the door's form, or as the board wrote
// it where the field keeps it so and the door left it alone, each with the end it had.
void WriteLineLayout(const LineLayout& layout);

// The fields the tables are made of: a member of the caller record, read and written by one of
// the common conversions.
namespace linefield {

template <auto Member>
using FieldType = std::remove_cvref_t<decltype(std::declval<CallerRecord&>().*Member)>;

template <auto Member>
void TakeText(CallerRecord& c, const std::string& text, int /*location*/) {
  c.*Member = text;
}
template <auto Member>
void TakeTextIfAny(CallerRecord& c, const std::string& text, int /*location*/) {
  if (!text.empty()) c.*Member = text;
}
template <auto Member>
std::string GiveText(const CallerRecord& c, const std::string& /*asRead*/) {
  return c.*Member;
}
template <auto Member>
void TakeNumber(CallerRecord& c, const std::string& text, int location) {
  if constexpr (std::is_same_v<FieldType<Member>, int16_t>) {
    c.*Member = Int16Value(text, location);
  } else {
    c.*Member = Int32Value(text, location);
  }
}
template <auto Member>
std::string GiveNumber(const CallerRecord& c, const std::string& /*asRead*/) {
  return PlainNumber(c.*Member);
}
template <auto Member>
void TakeYFlag(CallerRecord& c, const std::string& text, int /*location*/) {
  c.*Member = YFlag(text);
}
template <auto Member>
std::string GiveYesNo(const CallerRecord& c, const std::string& /*asRead*/) {
  return YesNo(c.*Member == -1);
}

}  // namespace linefield

// A text, written back as the board wrote it while the door leaves it alone.
template <auto Member>
constexpr LineField TextLine(size_t line) {
  return {line, linefield::TakeText<Member>, linefield::GiveText<Member>, Keep::kAsRead};
}
// The same, taken only when the line is not empty.
template <auto Member>
constexpr LineField TextLineIfAny(size_t line) {
  return {line, linefield::TakeTextIfAny<Member>, linefield::GiveText<Member>, Keep::kAsRead};
}
// A number, written back in plain decimal once the door changed it.
template <auto Member>
constexpr LineField NumberLine(size_t line) {
  return {line, linefield::TakeNumber<Member>, linefield::GiveNumber<Member>, Keep::kAsRead};
}
// A -1/0 flag that is true when the line is exactly "Y", written back as "Y" or "N" once the
// door changed it.
template <auto Member>
constexpr LineField FlagLine(size_t line) {
  return {line, linefield::TakeYFlag<Member>, linefield::GiveYesNo<Member>, Keep::kAsRead};
}
