// File display paged by 21 lines or sent whole when it animates, a picture found in the door's
// directory or else the installed ones, and the terminal detection: ANSI, and for `auto` what
// of the door's CP437 reaches the caller's screen.

#include "door/keys/file_display.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/descriptor.h"
#include "datafiles/file_failure.h"
#include "datafiles/strings.h"
#include "datafiles/whole_files.h"
#include "door/keys/enter_prompts.h"
#include "door/screen/caller_screen.h"
#include "door/screen/output.h"
#include "door/state/clock.h"
#include "door/state/error_log.h"
#include "door/state/program_state.h"
#include "platform/escape_scanner.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "serial/serial.h"

namespace {

constexpr int kLinesPerPage = 21;
constexpr int kAnswerWaitMs = 2000;
constexpr double kSecondsPerDay = 86400;
const char* const kEsc = "\x1b";

// Lines end at CR LF only: a lone LF or CR inside a picture line is sent as it stands.
std::vector<std::string> SplitAtCrLf(std::string_view content) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < content.size()) {
    const size_t end = content.find("\r\n", from);
    if (end == std::string_view::npos) {
      lines.emplace_back(content.substr(from));
      break;
    }
    lines.emplace_back(content.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// Cursor moves up, down, right, left and the save-cursor sequence: a picture that draws
// over itself must arrive in one piece.
bool Animates(std::string_view line) {
  const std::string upper = Upper(line);
  constexpr std::array<std::string_view, 5> kMoves = {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D",
                                                      "\x1b[S"};
  return std::ranges::any_of(
      kMoves, [&](std::string_view move) { return upper.find(move) != std::string::npos; });
}

void SendAnimated(const std::vector<std::string>& lines) {
  CallerRecord& c = Caller();
  std::string text;
  for (const std::string& line : lines) text += line;
  if (c.localDisplay == -1) TheMachine().Console().Write(text + "\r\n");
  if (c.localMode == 0) SendToCaller(text + '\0');
  c.cursorRow = static_cast<int16_t>(lines.size());
}

void SendPaged(const std::vector<std::string>& lines) {
  CallerRecord& c = Caller();
  int onPage = 0;
  for (const std::string& line : lines) {
    if (c.localDisplay == -1) TheMachine().Console().Write(line + "\r\n");
    if (c.localMode == 0) SendToCaller(line + '\0' + c.crlf);
    ++c.cursorRow;
    c.cursorColumn = 1;
    if (++onPage < kLinesPerPage) continue;
    PressEnterOrExit();
    if (c.inputText == "E" || c.inputText == "e") return;
    DoorCls(0);
    onPage = 0;
  }
}

// The caller's answers to cursor-position requests (Esc [ row ; column R) read for up to `ms`,
// the wait ending as soon as `wanted` whole ones have come: their columns in order, and whether
// any answer began (an Esc "[" came).
struct Answers {
  bool begun = false;
  std::vector<int> columns;
};

int AnswerColumn(std::string_view parameters) {
  const size_t semicolon = parameters.find(';');
  int column = 0;
  if (semicolon == std::string_view::npos) return column;
  const std::string_view digits = parameters.substr(semicolon + 1);
  std::from_chars(digits.data(), digits.data() + digits.size(), column);
  return column;
}

Answers ReadAnswers(int ms, size_t wanted) {
  EscapeScanner scanner;
  Answers answers;
  WaitForCallerUntil(ms, SerialPollDescriptor(), [&] {
    while (answers.columns.size() < wanted && SerialByteWaiting() != 0) {
      const auto byte = static_cast<unsigned char>(SerialReadByte());
      const EscapeRead read = scanner.Read(byte).read;
      if (read == EscapeRead::kInside && byte == '[') answers.begun = true;
      if (read == EscapeRead::kEnd && scanner.Introducer() == "[" && scanner.Final() == 'R') {
        answers.columns.push_back(AnswerColumn(scanner.Parameters()));
      }
    }
    return answers.columns.size() >= wanted;
  });
  return answers;
}

// Each test is written from column 1 and followed by a cursor-position request: "é" in UTF-8
// (one cell where UTF-8 reaches the screen, two where CP437 does), the heart as its low code
// (a cell where the path shows it, none where it is taken for a control), and U+4E00 in UTF-8
// (two cells on a UTF-8 terminal, one where it comes out as "?").
constexpr std::array<std::string_view, 3> kProbes = {"\xc3\xa9", "\x03", "\xe4\xb8\x80"};

// What reaches the caller's screen, by the column after each test; what is not understood is
// CP437, the door's own bytes.
LinkCharset PathOfColumns(const std::vector<int>& columns) {
  const auto after = [&columns](size_t probe) {
    return probe < columns.size() ? columns[probe] : 0;
  };
  const bool lowShown = after(1) == 2;
  const bool lowDropped = after(1) == 1;
  if (after(0) == 2) {
    if (lowShown) return {true, LowCodes::kBytes};  // a board decodes UTF-8 for a CP437 screen
    if (lowDropped && after(2) == 2) return {true, LowCodes::kStandIns};  // the suits become "?"
    return {true, LowCodes::kGlyphs};
  }
  if (after(0) == 3 && lowDropped) return {false, LowCodes::kStandIns};
  return {};
}

// The probe's answers come a round trip late: on a slow link (a web terminal far away) they are
// waited for twice the detection's round trip, never less than the probe's own pause and, once
// longer, never past the time a silent terminal is waited for in all.
int ProbeWaitMs(int roundTripMs) {
  const int silentTerminalMs = DelayMilliseconds(1) + 2 * DelayMilliseconds(2);
  return std::max(kAnswerWaitMs, std::min(2 * roundTripMs, silentTerminalMs - roundTripMs));
}

int MillisecondsSince(double secondsOfDay) {
  double passed = SecondsOfDay(TheMachine().Now()) - secondsOfDay;
  if (passed < 0) passed += kSecondsPerDay;
  return static_cast<int>(std::lround(passed * 1000));
}

// Asked of a terminal that answers: all tests go out in one write and are blanked at once, so
// one round trip tells.
LinkCharset ProbeThePath(int roundTripMs) {
  SerialFlushInput();
  std::string probe;
  for (const std::string_view test : kProbes) probe += "\r" + std::string(test) + kEsc + "[6n";
  SerialWriteString(probe + "\r   \r");
  const Answers answers = ReadAnswers(ProbeWaitMs(roundTripMs), kProbes.size());
  SerialFlushInput();
  return PathOfColumns(answers.columns);
}

}  // namespace

int FileExists(const std::string& name) {
  if (name.empty()) return 0;
  const Descriptor fd(::open(FindFileAnyCase(name).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return 0;
  struct stat info {};
  const bool readable = ::fstat(fd.Get(), &info) == 0 && !S_ISDIR(info.st_mode);
  return readable ? -1 : 0;
}

std::string FindPicture(const std::string& name) {
  if (name.empty() || FileExists(name) == -1) return name;
  // A name with a directory of its own says where the file is.
  if (name.find('/') != std::string::npos) return name;
  for (const std::string& directory : Program().pictureDirectories) {
    const std::string installed = (std::filesystem::path(directory) / name).string();
    if (FileExists(installed) == -1) return FindFileAnyCase(installed);
  }
  return name;
}

namespace {

// A picture that cannot be shown: HINJO.ERR tells the sysop which file and why.
void LogUnshownPicture(const std::string& path) {
  try {
    ReadFileOrFail(FindFileAnyCase(path));
  } catch (const FileFailure& failure) {
    LogFileDetail(failure.what());
  }
}

}  // namespace

void DisplayFile(std::string& fileName, int pauseAtEnd, int mode) {
  fileName = TrimBlanks(fileName);
  const std::string path = FindPicture(fileName);
  if (FileExists(path) == 0) {
    LogUnshownPicture(path);
    DoorNewLine(1);
    DoorPrint("File not found!", 12, 0, 0, 1, 0, 0, 1, 1);
    DelaySeconds(2);
    return;
  }
  if (mode == 1) {
    DoorCls(0);
  } else {
    DoorPrint("", 15, 0, 0, 0, 1, 1);
  }
  const std::optional<std::string> content = ReadWholeFile(FindFileAnyCase(path));
  const std::vector<std::string> lines = SplitAtCrLf(content.value_or(""));
  bool animated = false;
  for (const std::string& line : lines) {
    if (Animates(line)) {
      animated = true;
      break;
    }
  }
  if (animated) {
    SendAnimated(lines);
  } else {
    SendPaged(lines);
  }
  if (pauseAtEnd == 1) PressEnter();
}

void DetectTerminal() {
  CallerRecord& c = Caller();
  if (c.localMode == 1) {
    c.ansiEnabled = -1;
    return;
  }
  // The RIP identification request goes out with the first cursor-position request: a RIP
  // terminal's answer comes before the ANSI one and is dropped with it. A wait ends as soon as an
  // answer is whole; one that never comes is waited for as long as the two requests' pauses.
  SerialFlushInput();
  SerialWriteString(std::string(kEsc) + "[!" + kEsc + "[6n");
  const double askedAt = SecondsOfDay(TheMachine().Now());
  bool answered = ReadAnswers(DelayMilliseconds(1) + DelayMilliseconds(2), 1).begun;
  if (!answered) {
    SerialFlushInput();
    SerialWriteString(std::string(kEsc) + "[6n");
    answered = ReadAnswers(DelayMilliseconds(2), 1).begun;
  }
  const int roundTripMs = MillisecondsSince(askedAt);
  if (answered) {
    c.ansiEnabled = -1;
    SerialFlushInput();
  }
  if (c.callerCharset != charset::kAuto) return;
  const LinkCharset path = answered ? ProbeThePath(roundTripMs) : LinkCharset{};
  c.callerCharset = path.utf8 ? charset::kUtf8 : charset::kCp437;
  SerialSetCharset(path);
}
