// File display paged by 21 lines or sent whole when it animates, a picture found in the door's
// directory or else the installed ones, and the ANSI probe of the caller's terminal.

#include "door/screen/file_display.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/descriptor.h"
#include "datafiles/text_files.h"
#include "door/keys/enter_prompts.h"
#include "door/screen/caller_screen.h"
#include "door/screen/output.h"
#include "door/visit/clock.h"
#include "door/visit/error_log.h"
#include "door/visit/program_state.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "serial/serial.h"

namespace {

constexpr int kLinesPerPage = 21;
constexpr int kAnswerWaitMs = 2000;
constexpr int kAnswerStepMs = 10;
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
  for (const char* move : {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[S"}) {
    if (upper.find(move) != std::string::npos) return true;
  }
  return false;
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

// The column of a cursor-position answer (ESC [ row ; column R) that arrives within the
// detection's two seconds; 0 without one.
int AnsweredColumn() {
  std::string answer;
  for (int waited = 0; waited <= kAnswerWaitMs; waited += kAnswerStepMs) {
    while (SerialByteWaiting() != 0) {
      answer += static_cast<char>(SerialReadByte());
      if (answer.back() != 'R') continue;
      const size_t semicolon = answer.rfind(';');
      const size_t start = answer.rfind(std::string(kEsc) + "[");
      if (start == std::string::npos || semicolon == std::string::npos || semicolon < start) {
        continue;
      }
      return std::atoi(answer.c_str() + semicolon + 1);
    }
    TheMachine().Sleep(kAnswerStepMs);
  }
  return 0;
}

// A terminal that speaks UTF-8 shows the two bytes of "é" as one character, a CP437 terminal
// as two (├⌐): the column it reports after them tells which. The cells are blanked again.
bool SpeaksUtf8() {
  SerialFlushInput();
  SerialWriteString("\r\xc3\xa9" + std::string(kEsc) + "[6n");
  const int column = AnsweredColumn();
  SerialWriteString("\r  \r");
  SerialFlushInput();
  return column == 2;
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
  // A RIP terminal's answer to its identification request is read and dropped.
  SerialFlushInput();
  SerialWriteString(std::string(kEsc) + "[!");
  DelaySeconds(1);
  while (SerialByteWaiting() != 0) SerialReadByte();
  bool answered = false;
  for (int attempt = 0; attempt < 2 && !answered; ++attempt) {
    SerialFlushInput();
    SerialWriteString(std::string(kEsc) + "[6n");
    DelaySeconds(2);
    while (!answered && SerialByteWaiting() != 0) answered = SerialReadByte() == '[';
  }
  if (answered) {
    c.ansiEnabled = -1;
    SerialFlushInput();
  }
  if (c.callerCharset != charset::kAuto) return;
  c.callerCharset = answered && SpeaksUtf8() ? charset::kUtf8 : charset::kCp437;
  SerialSetUtf8(c.callerCharset == charset::kUtf8);
}
