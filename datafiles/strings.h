// Text as the programs' files hold it, CP437 bytes in a std::string: lines and their ends,
// blanks trimmed, ASCII-only case changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// Joins lines with the line end (CR LF unless told otherwise) after each.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");
