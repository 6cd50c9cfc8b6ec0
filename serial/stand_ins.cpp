// The low codes outside escape sequences swapped for their stand-ins.

#include "serial/stand_ins.h"

#include "platform/cp437.h"

namespace {

// Cancels a sequence on the terminal: a stand-in is a letter or a sign that would otherwise end
// (or go on) the sequence that its low code broke.
constexpr char kCancel = '\x18';

}  // namespace

std::string StandIns::Outgoing(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    // A form feed inside a sequence leaves it going, on a terminal and in the UTF-8 converter.
    if (c == '\f') {
      out += c;
      continue;
    }
    const EscapeScanner::Step step = scanner_.Read(byte);
    if (step.read != EscapeRead::kText || !IsLowGlyph(byte)) {
      out += c;
      continue;
    }
    if (step.broke) out += kCancel;
    out += Cp437StandIn(byte);
  }
  return out;
}
