// The exit, the error reporter with its messages and HINJO.ERR line, and the trap around the
// program's body.

#include "door/visit/exit.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "base/failure.h"
#include "base/printable.h"
#include "datafiles/file_failure.h"
#include "datafiles/items.h"
#include "datafiles/strings.h"
#include "datafiles/system_log.h"
#include "door/dropfiles/drop_formats.h"
#include "door/screen/local_screen.h"
#include "door/screen/output.h"
#include "door/state/carrier.h"
#include "door/state/clock.h"
#include "door/state/error_log.h"
#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "door/visit/caller_link.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "serial/serial.h"

namespace {

constexpr size_t kLongestBoardShown = 50;

const char* const kCallerToldLine =
    "The game cannot open its files just now; the sysop has been told.";

// A number in the log: sign place, digits, one trailing blank.
std::string LogNumber(int value) {
  return NumberText(value) + " ";
}

constexpr size_t kDetailWidth = 79;

// The file detail on the two rows below the message: a long one keeps its end, where the
// file's name, the reason and what to run stand.
std::string FittedToRows(const std::string& detail) {
  constexpr size_t kRoom = 2 * kDetailWidth;
  if (detail.size() <= kRoom) return detail;
  return "..." + detail.substr(detail.size() - (kRoom - 3));
}

// With no sysop at a console beside the door (a caller on standard I/O, a socket door), a
// door that cannot use its files would just stop on the caller: the caller gets one line first.
void TellCallerWithoutConsole() {
  const std::string& link = Program().linkWithoutConsole;
  if (link.empty() || CommandLineSaysLocal()) return;
  if (!SerialLinkOpen()) {
    SerialSetLinkName(link);
    int unused = 0;
    try {
      SerialOpen(0, unused, 0, 0, 0, 3, 0);
    } catch (const DoorError&) {
      return;
    }
  }
  SerialWriteString(std::string("\r\n") + kCallerToldLine + "\r\n");
}

// Blanks that centre a text for a caller without ANSI; halves go to the even neighbour.
std::string CentringBlanks(const std::string& widthText) {
  const std::string cut = widthText.substr(0, 78);
  const double blanks = std::nearbyint((80.0 - static_cast<double>(cut.size())) / 2.0);
  // Braces would take the list constructor: two characters, not the blanks.
  // NOLINTNEXTLINE(modernize-return-braced-init-list)
  return std::string(static_cast<size_t>(blanks), ' ');
}

void Goodbye() {
  const CallerRecord& c = Caller();
  DoorNewLine(1);
  const std::string thanks = "Thank you for using ^" + c.doorName + "^";
  if (c.ansiEnabled == -1) {
    DoorPrint(thanks, 14, 0, 0, 0, 0, 0, 1, 1, 0, 1);
  } else {
    DoorPrint(CentringBlanks("Thank YOU FOR USING " + c.doorName) + thanks, 14, 0, 0, 0, 0, 0, 1, 0,
              0, 1);
  }
  DoorNewLine(1);
  // However long the board's name, the line fits the caller's 80 columns with its blanks.
  const std::string board = TrimBlanks(c.bbsName).substr(0, kLongestBoardShown);
  const std::string wait = "Please wait while |" + board + "| reloads.";
  if (c.ansiEnabled == -1) {
    DoorPrint(wait, 11, 0, 0, 0, 0, 0, 0, 1, 0, 1);
  } else {
    DoorPrint(CentringBlanks("PLEASE WAIT WHILE " + c.bbsName + " RELOADS.") + wait, 11, 0, 0, 0, 0,
              0, 0, 0, 0, 1);
  }
  DoorPrint(" ", 15, 0, 0, 0, 0, 0, 1, 0, 0, 0);
}

// Formats without a writer (CHAIN.TXT, GTUSER.BBS) are left as the board wrote them.
void WriteBack() {
  const DropFormat* format = FormatOfKind(Caller().dropFileKind);
  if (format != nullptr) {
    if (format->write != nullptr) format->write();
    return;
  }
  LocalBeep();
  LocalClear();
  ErrorBanner();
  LocalPrintAt(20, 20, "Error writing System File!!", 15, 0);
  DelaySeconds(4);
}

// What a failure from below the trap asks the sysop or the caller to be shown first.
void TellFirst(Notice notice, const std::string& message, const std::string& more) {
  // The program ends after this whatever the caller does: nothing is written back.
  IgnoreCarrierFromNowOn();
  switch (notice) {
    case Notice::kSystemFileUnreadable:
      LocalClear();
      LocalBeep();
      LocalPrintAt(19, 20, "Error reading System File!!", 12, 0);
      DelaySecondsOrKey(4);
      return;
    case Notice::kPcboardSysUnreadable:
      LocalBeep();
      LocalLine("Error reading PCBOARD.SYS");
      DelaySecondsOrKey(4);
      return;
    case Notice::kMessage:
      DoorCls(0);
      DoorPrint(message, 12, 0, 0, 0, 2, 2, 0, 0, 0, 0);
      if (!more.empty()) DoorPrint(more, 12, 0, 0, 0, 3, 2, 0, 0, 0, 0);
      DelaySeconds(3);
      return;
  }
}

}  // namespace

void DoorExit(std::string_view mode) {
  CallerRecord& c = Caller();
  if (CommandLineSaysLocal()) {
    LocalLine("");
    LocalLine("Returning you to DOS");
  } else {
    // A caller gone during the goodbye ends the exit as a lost carrier, as on any other write.
    if (Upper(mode) == "Y") {
      Goodbye();
      TheMachine().SendHeldOutput();
      CheckCarrier();
    }
    WriteBack();
  }
  if (c.pendingErrorNumber != 0) {
    AppendErrorLog("Hinjo: ERROR # " + LogNumber(c.pendingErrorNumber) + " AT LINE " +
                   LogNumber(c.pendingErrorLocation) + " ON " + LogDateAndTime(" AT "));
  }
  if (c.localMode == 0) SerialClose();
  throw ProgramEnd{0};
}

std::string ErrorMessage(int number) {
  static constexpr std::array<std::pair<int, const char*>, 31> kMessages = {{
      {1, "NEXT without FOR"},    {2, "Syntax Error"},           {3, "RETURN without GOSUB"},
      {4, "Out of DATA"},         {5, "Illegal Function Call"},  {6, "Overflow"},
      {7, "Out of Memory"},       {9, "Subscript out of range"}, {10, "Duplicate Definition"},
      {11, "Division by Zero"},   {13, "Type Mismatch"},         {14, "Out of String Space"},
      {24, "Device Timeout"},     {26, "FOR without NEXT"},      {29, "WHILE without WEND"},
      {30, "WEND without WHILE"}, {50, "FIELD overflow"},        {52, "Bad File Number"},
      {53, "File not found"},     {54, "Bad File Mode"},         {55, "File already OPEN"},
      {57, "Device I/O Error"},   {58, "File Already Exists"},   {61, "Disk Full"},
      {62, "Input Past End"},     {63, "Bad record number"},     {64, "Bad file name"},
      {68, "Device unavailable"}, {70, "Permission denied"},     {75, "Path/File access error"},
      {76, "Path not found"},
  }};
  for (const auto& [code, message] : kMessages) {
    if (code == number) return message;
  }
  return "Undefined error";
}

void ReportError(int location, int number, const std::string& fileDetail) {
  // The program ends here whatever the caller does.
  IgnoreCarrierFromNowOn();
  const std::string message = ErrorMessage(number);
  const std::string detail = PrintableText(fileDetail);
  LocalClear();
  LocalBeep();
  ErrorBanner();
  LocalConsole& console = TheMachine().Console();
  console.GotoXY(20, 20);
  console.SetColour(28, 0);
  console.Write(message);
  console.SetColour(15, 0);
  console.Write("  Aborting.......\r\n");
  if (!detail.empty()) {
    const std::string shown = FittedToRows(detail);
    console.GotoXY(22, 1);
    console.WriteGlyphs(shown.substr(0, kDetailWidth));
    if (shown.size() > kDetailWidth) {
      console.GotoXY(23, 1);
      console.WriteGlyphs(shown.substr(kDetailWidth));
    }
    TellCallerWithoutConsole();
  }
  // What either screen holds goes out now: a key already waiting skips the pause's wait.
  TheMachine().SendHeldOutput();
  DelaySecondsOrKey(2);
  AppendErrorLog("Hinjo: ERROR # " + LogNumber(number) + " in Line" + LogNumber(location) + " ON " +
                 LogDateAndTime(" AT "));
  if (!detail.empty()) LogFileDetail(detail);
  throw ProgramEnd{0};
}

int RunDoorProgram(const std::function<void()>& body) {
  // Every log of the visit (league.log too) keeps its last resort off the caller's screen.
  SetScreensOfProgram(&ScreensOfTheDoor);
  // The trap: every unexpected failure ends in the error reporter, which itself ends the
  // program with a ProgramEnd. A visit ended from below the trap leaves through DoorExit here,
  // still inside the trap, so that a failure of the exit is reported too.
  auto report = [](int location, int number, const std::string& fileDetail = "",
                   const ToldFailure* told = nullptr) {
    try {
      if (told != nullptr) TellFirst(told->notice, told->message, told->more);
      ReportError(location, number, fileDetail);
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    }
    return 0;
  };
  try {
    VisitEnd ending;
    try {
      body();
      return 0;
    } catch (const VisitEnd& end) {
      ending = end;
    }
    // A lost carrier is told to the sysop, once, and ends the visit without the goodbye; one lost
    // during another ending's goodbye starts the exit again so.
    for (;;) {
      try {
        if (ending.carrierLost) {
          IgnoreCarrierFromNowOn();
          ShowCarrierLost();
        }
        DoorExit(ending.mode);
      } catch (const VisitEnd& end) {
        ending = end;
      }
    }
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  } catch (const ToldEnd& end) {
    try {
      TellFirst(end.notice, "", "");
    } catch (const ProgramEnd& inner) {
      return inner.exitCode;
    }
    return 0;
  } catch (const ToldFailure& failure) {
    return report(failure.location, failure.number, failure.detail, &failure);
  } catch (const FileFailure& failure) {
    return report(0, failure.number, failure.detail + WhatToRun(failure.number));
  } catch (const Failure& failure) {
    return report(failure.location, failure.number, failure.detail);
  } catch (const std::bad_alloc&) {
    return report(0, errnum::kOutOfMemory);
  } catch (const std::exception&) {
    return report(0, 0);
  }
}
