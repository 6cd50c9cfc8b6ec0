// Items read from a text or a file, and the number forms.

#include "datafiles/items.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "datafiles/file_failure.h"
#include "datafiles/strings.h"
#include "datafiles/whole_files.h"

namespace {

constexpr char kCtrlZ = 26;

bool IsLineEnd(int ch) {
  return ch == '\r' || ch == '\n';
}

// The end of the content, a comma or a line end: where an unquoted item stops.
bool EndsItem(int ch) {
  return ch < 0 || ch == ',' || IsLineEnd(ch);
}

// The digits of a value, without sign place: whole numbers as they always were written, others
// as the shortest decimal that reads back as the same value.
std::string Digits(double value) {
  if (value == 0) return "0";  // no "-0"
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.0f", value);
    return text.data();
  }
  std::array<char, 400> text{};  // the longest a double takes in fixed form, and more
  const std::to_chars_result end =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return {text.data(), end.ptr};
}

}  // namespace

ItemReader::ItemReader(std::string_view content) : buffer_(CutAtCtrlZ(content)) {}

ItemReader::ItemReader(int fd, std::string name)
    : fd_(fd), name_(std::move(name)), drained_(false) {}

bool ItemReader::Fill() {
  while (!drained_) {
    // Everything in the buffer has been taken when it needs more.
    dropped_ += pos_;
    buffer_.clear();
    pos_ = 0;
    buffer_.resize(kFileBlock);
    const ssize_t got = ::read(fd_, buffer_.data(), kFileBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseFileFailure(errno, "cannot read", name_);
    buffer_.resize(static_cast<size_t>(got));
    const size_t end = buffer_.find(kCtrlZ);
    if (got == 0 || end != std::string::npos) drained_ = true;
    if (end != std::string::npos) buffer_.resize(end);
    if (!buffer_.empty()) return true;
  }
  return false;
}

int ItemReader::Peek() {
  if (pos_ >= buffer_.size() && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool ItemReader::AtEnd() {
  return Peek() < 0;
}

// One comma or one line end closes an item.
void ItemReader::EndItem() {
  const int ch = Peek();
  if (ch == ',' || ch == '\n') {
    ++pos_;
  } else if (ch == '\r') {
    ++pos_;
    if (Peek() == '\n') ++pos_;
  }
}

std::optional<std::string> ItemReader::NextText(size_t most) {
  if (AtEnd()) return std::nullopt;
  while (Peek() == ' ') ++pos_;
  std::string item;
  if (Peek() == '"') {
    ++pos_;
    for (int ch = Peek(); ch >= 0 && ch != '"'; ++pos_, ch = Peek()) {
      if (item.size() < most) item += static_cast<char>(ch);
    }
    if (Peek() < 0) return item;
    // Whatever stands between the closing quote and the item's end is not part of it.
    ++pos_;
    while (!EndsItem(Peek())) ++pos_;
  } else {
    // Trailing blanks are not part of the item, so a cut one keeps its blanks only when more
    // than blanks follow the cut.
    bool textPastCut = false;
    for (int ch = Peek(); !EndsItem(ch); ++pos_, ch = Peek()) {
      if (item.size() < most) {
        item += static_cast<char>(ch);
      } else if (ch != ' ') {
        textPastCut = true;
      }
    }
    if (!textPastCut) item = TrimRight(item);
  }
  EndItem();
  return item;
}

std::optional<double> ItemReader::NextNumber() {
  // A number never is empty: blanks and line ends before it are passed over.
  for (int ch = Peek(); ch == ' ' || IsLineEnd(ch); ch = Peek()) ++pos_;
  if (AtEnd()) return std::nullopt;
  std::string token;
  for (int ch = Peek(); !EndsItem(ch) && ch != ' '; ++pos_, ch = Peek()) {
    token += static_cast<char>(ch);
  }
  // The number ends at a blank; blanks after it, then one comma or one line end, close the item.
  while (Peek() == ' ') ++pos_;
  EndItem();
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  bool digits = false;
  while (i < token.size() &&
         (std::isdigit(static_cast<unsigned char>(token[i])) || token[i] == '.')) {
    if (token[i] != '.') digits = true;
    ++i;
  }
  if (!digits) return 0.0;
  token.resize(i);
  return std::strtod(token.c_str(), nullptr);
}

long LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 1000000000L) break;
  }
  return negative ? -value : value;
}

std::string NumberText(double value) {
  std::string digits = Digits(value);
  return digits.front() == '-' ? digits : " " + digits;
}

std::string LineFormNumber(double value) {
  return NumberText(value) + " ";
}

ListLine& ListLine::Text(std::string_view text) {
  if (!line_.empty()) line_ += ',';
  line_ += '"';
  line_ += text;
  line_ += '"';
  return *this;
}

ListLine& ListLine::Bare(std::string_view text) {
  if (!line_.empty()) line_ += ',';
  line_ += text;
  return *this;
}

ListLine& ListLine::Number(double value) {
  if (!line_.empty()) line_ += ',';
  line_ += Digits(value);
  return *this;
}
