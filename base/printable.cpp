// Outside text made fit for one line.

#include "base/printable.h"

std::string PrintableText(std::string_view text) {
  std::string shown(text);
  for (char& ch : shown) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) ch = '?';
  }
  return shown;
}
