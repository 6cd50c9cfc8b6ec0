// DoorInput's pass (time check, status, carrier, one modem byte, one local key), line entry
// with word wrap and backspace.

#include "door/keys/input.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "door/keys/caller_keys.h"
#include "door/keys/sysop_keys.h"
#include "door/screen/caller_screen.h"
#include "door/screen/output.h"
#include "door/screen/status_line.h"
#include "door/state/carrier.h"
#include "door/state/clock.h"
#include "door/state/program_state.h"
#include "door/visit/time_check.h"
#include "platform/machine.h"
#include "serial/serial.h"

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kFirstExtendedKey = 256;
constexpr size_t kStoredLines = 20;

int MillisecondsToNextSecond() {
  const LocalTime now = TheMachine().Now();
  const int ms = 1000 - now.microsecond / 1000;
  return ms < 1 ? 1 : ms;
}

// The earlier rows of a wrapped entry. When the store is full the two oldest rows are joined,
// so nothing typed is lost; only taking a row back by backspace reaches the joined rows, and
// those have scrolled off the text window long before.
struct WrappedLines {
  std::vector<std::string> lines;
  size_t length = 0;

  void Store(std::string line) {
    if (lines.size() == kStoredLines) {
      lines[0] += lines[1];
      lines.erase(lines.begin() + 1);
    }
    length += line.size();
    lines.push_back(std::move(line));
  }
  std::string TakeBack() {
    std::string line = std::move(lines.back());
    lines.pop_back();
    length -= line.size();
    return line;
  }
  [[nodiscard]] std::string Joined(const std::string& current) const {
    std::string all;
    for (const std::string& line : lines) all += line;
    return all + current;
  }
};

struct Entry {
  int maxLen;
  int echoFg;
  int echoBg;
  int autoEnter;
  int echo;
  int startColumn;
  WrappedLines wrapped;
};

void EraseLastCharacter() {
  CallerRecord& c = Caller();
  if (c.localMode == 0) SendToCaller("\b \b");
  if (c.cursorColumn > 1) {
    --c.cursorColumn;
  } else if (c.cursorRow > 1) {
    --c.cursorRow;
    c.cursorColumn = 80;
  }
  if (c.localDisplay == -1) {
    LocalConsole& console = TheMachine().Console();
    console.GotoXY(c.cursorRow, c.cursorColumn);
    console.Write(" ");
    console.GotoXY(c.cursorRow, c.cursorColumn);
  }
  c.inputText.pop_back();
}

void Backspace(Entry& entry) {
  CallerRecord& c = Caller();
  if (!c.inputText.empty()) EraseLastCharacter();
  if (!c.inputText.empty() || entry.wrapped.lines.empty()) return;
  const bool first = entry.wrapped.lines.size() == 1;
  c.inputText = entry.wrapped.TakeBack();
  const int length = static_cast<int>(c.inputText.size());
  const int row = c.cursorRow > 1 ? c.cursorRow - 1 : 1;
  const int col = first ? length + entry.startColumn : length + 1;
  DoorPrint("", 0, 0, 0, 0, row, col);
}

// The partial word after the last blank moves to the next row; without a blank the text
// stays on the row and the column is held at 80.
void WrapWord(Entry& entry) {
  CallerRecord& c = Caller();
  if (c.cursorColumn <= 79) return;
  const size_t blank = c.inputText.rfind(' ');
  if (blank == std::string::npos) return;
  const std::string word = c.inputText.substr(blank + 1);
  entry.wrapped.Store(c.inputText.substr(0, blank + 1));
  const int begin = std::max(1, c.cursorColumn - static_cast<int>(word.size()));
  DoorPrint(std::string(word.size(), ' '), entry.echoFg, entry.echoBg, 0, 0, 0, begin, 1);
  c.suppressCodes = 1;
  DoorPrint(word, entry.echoFg, entry.echoBg);
  c.inputText = word;
}

// A typed character; true when it completes a hot-key entry.
bool TypeCharacter(Entry& entry, int ch) {
  CallerRecord& c = Caller();
  c.lastKeyClock = ClockSeconds();
  const size_t held = c.inputText.size() + entry.wrapped.length;
  const size_t maxLen = entry.maxLen > 0 ? static_cast<size_t>(entry.maxLen) : 0;
  if (maxLen > 0 && entry.autoEnter == 0 && held >= maxLen) {
    DoorPrint("", 0, 0, 0, 1);
    return false;
  }
  const std::string typed(1, static_cast<char>(ch));
  if (entry.echo == 1) {
    // Typed text is shown as typed: the caller cannot colour the screen with codes.
    c.suppressCodes = 1;
    DoorPrint(typed, entry.echoFg, entry.echoBg);
  }
  c.inputText += typed;
  WrapWord(entry);
  return maxLen > 0 && entry.autoEnter == 1 && held + 1 >= maxLen;
}

void FinishEntry(const Entry& entry) {
  CallerRecord& c = Caller();
  if (c.skipLineEnd == 1) {
    c.skipLineEnd = 0;
  } else {
    DoorNewLine(1);
  }
  if (!entry.wrapped.lines.empty()) c.inputText = entry.wrapped.Joined(c.inputText);
}

}  // namespace

void DoorInput(int maxLen, int32_t timeout, int echoFg, int echoBg, int autoEnter,
               const std::string& prompt, int promptFg, int promptBg, int promptRow, int promptCol,
               int echo) {
  CallerRecord& c = Caller();
  Machine& machine = TheMachine();
  machine.Console().ShowCursor(true);
  c.inputText.clear();
  // The inactivity clock is not restarted here: it runs from the last key across waits, so a
  // caller who walks away is ended wherever the door waits.
  const int32_t start = ClockSeconds();
  Entry entry{maxLen, echoFg, echoBg, autoEnter, echo, c.cursorColumn, {}};
  DoorPrint(prompt, promptFg, promptBg, 0, 0, promptRow, promptCol, 0, 0, 0, 1);

  const int64_t limit = std::llabs(static_cast<int64_t>(timeout));
  int32_t statusSecond = -1;
  for (;;) {
    TimeCheck(c.lastKeyClock);
    const int32_t now = ClockSeconds();
    if (now % 30 == 0 && now != statusSecond) {
      statusSecond = now;
      StatusLine();
    }

    CheckCarrier();
    int modemByte = 0;
    if (c.localMode == 0) {
      modemByte = ReadCallerKey();
      if (c.useFossil == 1 && modemByte == '*') modemByte = 0;
      c.keyCode = static_cast<int16_t>(modemByte);
    }
    const int localKey = machine.KeyWaiting() ? machine.ReadKey() : -1;
    const bool gotLocal = localKey >= 0;

    // The sysop's ordinary keys count as the caller's typing; extended keys are commands.
    const int ch = gotLocal && localKey < kFirstExtendedKey ? localKey : modemByte;
    if (ch == kBackspace) {
      c.lastKeyClock = ClockSeconds();
      Backspace(entry);
    } else if (ch == kEnter) {
      c.lastKeyClock = ClockSeconds();
      break;
    } else if (ch >= 32 && ch <= 127) {
      if (TypeCharacter(entry, ch)) break;
    }

    if (gotLocal) {
      c.lastKeyClock = ClockSeconds();
      c.keyCode = static_cast<int16_t>(localKey);
      if (c.chatActive == 1 && localKey == key::kEsc) {
        c.inputText = "\x1b";
        return;
      }
      if (localKey >= kFirstExtendedKey) SysopKey(localKey);
    }

    if (limit != 0 && SecondsSince(start, ClockSeconds()) > limit) {
      c.inputText = "-1";
      return;
    }
    if (modemByte == 0 && !gotLocal) {
      machine.WaitForInput(MillisecondsToNextSecond(),
                           c.localMode == 0 ? SerialPollDescriptor() : -1);
    }
  }
  FinishEntry(entry);
}

void FlushInput(int which) {
  if (which != 2) {
    SerialFlushInput();
    FlushCallerKeys();
  }
  if (which == 1) return;
  Machine& machine = TheMachine();
  while (machine.KeyWaiting()) machine.ReadKey();
}
