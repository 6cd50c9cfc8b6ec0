// Lines, blanks and case of the programs' texts.

#include "datafiles/strings.h"

// Works on plain bytes, so no locale or encoding is consulted. SplitLines drops the line ends and
// JoinLines puts one after each line, so a text whose last line had none gains one on the way
// through. LineEndOf finds the end to hand to JoinLines.
std::string_view LineEndOf(std::string_view content) {
  const size_t end = content.find('\n');
  // An LF at position 0 has no byte before it to look at.
  if (end != std::string_view::npos && (end == 0 || content[end - 1] != '\r')) return "\n";
  return "\r\n";
}

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line end opens no further line: "a\r\nb\r\n" gives "a" and "b", and an empty text
  // gives no lines.
  while (start < content.size()) {
    const size_t end = content.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(content.substr(start));
      break;
    }
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::string TrimLeft(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // A text of blanks only is caught here, since substr throws when told to start at npos.
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string TrimBlanks(std::string_view text) {
  return TrimRight(TrimLeft(text));
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

bool Contains(std::string_view text, std::string_view part) {
  // An empty part is found in any text, even an empty one.
  return text.find(part) != std::string_view::npos;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += lineEnd;
  }
  return content;
}
