// The lines of HINJO.ERR and the file detail that follows an error's line.

#include "door/state/error_log.h"

#include <array>
#include <cstdio>
#include <fstream>

#include "base/printable.h"
#include "platform/machine.h"

void AppendErrorLog(const std::string& line) {
  std::ofstream log("HINJO.ERR", std::ios::binary | std::ios::app);
  log << line << "\r\n";
}

std::string LogDateAndTime(std::string_view between) {
  const LocalTime t = TheMachine().Now();
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%02d-%02d-%04d%.*s%02d:%02d:%02d", t.month, t.day,
                t.year, static_cast<int>(between.size()), between.data(), t.hour, t.minute,
                t.second);
  return text.data();
}

void LogFileDetail(std::string_view detail) {
  AppendErrorLog("Hinjo: " + PrintableText(detail) + " ON " + LogDateAndTime(" AT "));
}
