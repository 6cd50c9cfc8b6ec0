// Reading a text drop file by its layout, and writing it back by the same layout.

#include "door/dropfiles/line_layout.h"

#include <algorithm>
#include <vector>

#include "datafiles/strings.h"
#include "door/dropfiles/check_drop_file.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/state/program_state.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

// The texts the fields get: lines 1..maxLines (empty past the end of the file), trimmed when
// the layout says so, each cut to the longest text a reader keeps.
std::vector<std::string> FieldTexts(const DropFileText& text, const LineLayout& layout) {
  std::vector<std::string> texts(layout.maxLines);
  for (size_t i = 0; i < texts.size() && i < text.lines.size(); ++i) {
    const std::string& line = text.lines[i];
    texts[i] = Left(layout.trimmed ? TrimBlanks(line) : line, kLongestDropText);
  }
  return texts;
}

// A field's conversion that fails (a number its field cannot hold) names the file and line.
void ReadField(const LineField& field, CallerRecord& c, const std::string& text,
               const std::string& path, int location) {
  try {
    field.read(c, text, location);
  } catch (const DoorError& error) {
    RaiseNamingTheFile(error, "cannot read " + path + ": line " + std::to_string(field.line) +
                                  " holds a value its field cannot take");
  }
}

const LineField* FieldOfLine(const LineLayout& layout, size_t line) {
  for (const LineField& field : layout.fields) {
    if (field.line == line && field.write != nullptr) return &field;
  }
  return nullptr;
}

// What the write-back would put on each line for the record as it is now, for the fields that
// keep the board's bytes.
std::vector<std::string> AsWritten(const LineLayout& layout, const CallerRecord& c,
                                   const DropFileText& text) {
  std::vector<std::string> written(text.lines.size());
  for (const LineField& field : layout.fields) {
    if (field.write == nullptr || field.keep != Keep::kAsRead) continue;
    if (field.line > written.size()) continue;
    written[field.line - 1] = field.write(c, text.lines[field.line - 1]);
  }
  return written;
}

// The end of a line the file read did not end (its last, or one past it): none for the last
// line written, as the board left it; before another line the file's own end, or CR LF after
// a text that ends in a CR, which a lone LF would make part of the line's end.
std::string EndOfAnUnendedLine(const std::string& line, bool last, bool wasRead,
                               const DropFileText& read) {
  if (last && wasRead) return "";
  if (!line.empty() && line.back() == '\r') return "\r\n";
  return read.lineEnd;
}

}  // namespace

void ReadLineLayout(const LineLayout& layout) {
  CallerRecord& c = Caller();
  c.dropFileKind = static_cast<int16_t>(layout.kind);
  CheckDropFile(c.dropFilePath, layout.location);
  const std::string path = FindFileAnyCase(c.dropFilePath);
  DropFileText text = SplitDropText(ReadDropFileOrRefuse(path, layout.location));
  const std::vector<std::string> texts = FieldTexts(text, layout);
  if (layout.before != nullptr) layout.before(c);
  for (const LineField& field : layout.fields) {
    if (field.read != nullptr) ReadField(field, c, texts[field.line - 1], path, layout.location);
  }
  if (layout.after != nullptr) layout.after(c, texts);
  c.fullName = NameOrAlias(c.fullName, c.alias);
  text.asWritten = AsWritten(layout, c, text);
  c.dropText = std::move(text);
}

void WriteLineLayout(const LineLayout& layout) {
  const CallerRecord& c = Caller();
  const DropFileText& read = c.dropText;
  const size_t least = layout.linesWritten != nullptr ? layout.linesWritten(c) : layout.maxLines;
  const size_t count = std::max(least, read.lines.size());
  std::vector<std::string> lines;
  std::vector<std::string> ends;
  for (size_t number = 1; number <= count; ++number) {
    const bool wasRead = number <= read.lines.size();
    const std::string asRead = wasRead ? read.lines[number - 1] : "";
    std::string line = asRead;
    if (const LineField* field = FieldOfLine(layout, number)) {
      line = field->write(c, asRead);
      const bool unchanged =
          wasRead && number <= read.asWritten.size() && line == read.asWritten[number - 1];
      if (field->keep == Keep::kAsRead && unchanged) line = asRead;
    }
    const bool ended = wasRead && number <= read.ends.size() && !read.ends[number - 1].empty();
    ends.push_back(ended ? read.ends[number - 1]
                         : EndOfAnUnendedLine(line, number == count, wasRead, read));
    lines.push_back(std::move(line));
  }
  ReplaceDropFile(FindFileAnyCase(c.dropFilePath), lines, ends, layout.location);
}
