// The lines of HINJO.ERR and the file detail that follows an error's line.

#include "door/state/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "base/printable.h"
#include "datafiles/descriptor.h"
#include "datafiles/system_log.h"
#include "door/state/program_state.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "serial/serial.h"

namespace {

// The descriptor a link's name gives before the link is open: N of fd:N and telnet:N; -1 for
// another name.
int NamedDescriptor(std::string_view name) {
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return -1;
  const std::string_view digits = name.substr(colon + 1);
  int fd = -1;
  const std::from_chars_result end =
      std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  if (end.ec != std::errc{} || end.ptr != digits.data() + digits.size()) return -1;
  return fd;
}

bool Appended(const std::string& bytes) {
  const Descriptor log(::open("HINJO.ERR", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
  return log.Get() >= 0 && WriteWhole(log.Get(), bytes);
}

}  // namespace

// Where a line on standard error would show on a screen: the caller's link, also before it is
// open, and the sysop's console.
std::vector<int> ScreensOfTheDoor() {
  Machine& machine = TheMachine();
  std::vector<int> screens = {machine.LinkIn(), machine.LinkOut(), machine.ConsoleDescriptor()};
  const std::string& named =
      Program().linkWithoutConsole.empty() ? SerialLinkName() : Program().linkWithoutConsole;
  if (SameIgnoringCase(named, "stdio")) {
    screens.push_back(STDIN_FILENO);
    screens.push_back(STDOUT_FILENO);
  }
  screens.push_back(NamedDescriptor(named));
  return screens;
}

void AppendErrorLog(const std::string& line) {
  if (Appended(line + "\r\n")) return;
  LogWhereTheSysopLooks(line, ScreensOfTheDoor());
}

std::string LogDateAndTime(std::string_view between) {
  const LocalTime t = TheMachine().Now();
  // Date and time take 18 characters, so 29 remain for the text between before snprintf cuts the
  // end.
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%02d-%02d-%04d%.*s%02d:%02d:%02d", t.month, t.day,
                t.year, static_cast<int>(between.size()), between.data(), t.hour, t.minute,
                t.second);
  return text.data();
}

void LogFileDetail(std::string_view detail) {
  AppendErrorLog("Hinjo: " + PrintableText(detail) + " ON " + LogDateAndTime(" AT "));
}
