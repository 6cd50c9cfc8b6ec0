// The exit, the goodbye, the error reporter's screen and log line, and the trap.

#include "door/visit/exit.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

#include "datafiles/file_failure.h"
#include "door/dropfiles/drop_formats.h"
#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "door/visit/caller_link.h"
#include "door/visit/startup.h"
#include "door_fixture.h"
#include "platform/errors.h"
#include "serial/serial.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ExitTest : public DoorFixture {
 protected:
  void RemoteCaller(int ansi) {
    CallerRecord& c = Caller();
    c.doorName = "Tandral";
    c.bbsName = " The Card Table ";
    c.localMode = 0;
    c.localDisplay = -1;
    c.ansiEnabled = static_cast<int16_t>(ansi);
    c.colourEnabled = static_cast<int16_t>(ansi);
    c.crlf = "\r\n";
    int answer = 0;
    SerialOpen(1, answer, 0, 0, 0, 3, 0);
  }
  int Exit(const char* mode) {
    return RunDoorProgram([&] { DoorExit(mode); });
  }
};

TEST_F(ExitTest, ErrorMessagesByNumber) {
  const std::pair<int, const char*> cases[] = {
      {53, "File not found"},       {62, "Input Past End"},     {61, "Disk Full"},
      {5, "Illegal Function Call"}, {68, "Device unavailable"}, {77, "Undefined error"},
      {0, "Undefined error"},       {76, "Path not found"},
  };
  for (const auto& [number, message] : cases) EXPECT_EQ(ErrorMessage(number), message);
}

TEST_F(ExitTest, ReportErrorShowsTheMessageAndAppendsTheLogLine) {
  WriteFile("HINJO.ERR", "earlier\r\n");
  EXPECT_EQ(RunDoorProgram([] { ReportError(30, 53); }), 0);
  EXPECT_EQ(ReadFile("HINJO.ERR"),
            "earlier\r\nHinjo: ERROR #  53  in Line 30  ON 12-21-1995 AT 10:00:01\r\n");
  EXPECT_EQ(LocalRow(20).substr(19, 31), "File not found  Aborting.......");
  const Cell& first = machine().Console().Screen().At(20, 20);
  EXPECT_EQ(first.attr, 0x80 | 12);  // blinking light red
  EXPECT_TRUE(link.state->sent.empty());
}

// A failure about a file: its detail follows on the console and as a second log line, and a
// caller with no sysop's console beside the door gets one line before the end, sent even when a
// key at the console ends the reporter's pause before it waits.
TEST_F(ExitTest, AFileFailureNamesTheFileAndTellsACallerWithoutAConsole) {
  struct Case {
    const char* name;
    const char* linkWithoutConsole;
    bool linkOpen;
    const char* detail;
    bool callerTold;
  };
  const Case cases[] = {
      {"standard I/O, before the link is open", "stdio", false,
       "cannot open tandral.lck: Permission denied", true},
      {"standard I/O, the link open", "stdio", true,
       "cannot write player.dat: No space left on device", true},
      {"a socket door, before the link is open", "fd:5", false,
       "cannot open tandral.lck: Permission denied", true},
      {"a console beside the door", "", true, "cannot open tandral.lck: Permission denied", false},
      {"no file named", "stdio", true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("HINJO.ERR");
    link.state->sent.clear();
    link.state->writes.clear();
    SerialClose();
    machine().AddKey(' ');
    Program().linkWithoutConsole = c.linkWithoutConsole;
    if (c.linkOpen) {
      int answer = 0;
      SerialOpen(1, answer, 0, 0, 0, 3, 0);
    }
    EXPECT_EQ(RunDoorProgram([&] { ReportError(200, 70, c.detail); }), 0);
    const std::string log = ReadFile("HINJO.ERR");
    EXPECT_THAT(log, ::testing::StartsWith("Hinjo: ERROR #  70  in Line 200  ON 12-21-1995 AT "));
    if (*c.detail != '\0') {
      EXPECT_THAT(log, HasSubstr("\r\nHinjo: " + std::string(c.detail) + " ON 12-21-1995 AT "));
      EXPECT_EQ(LocalRow(22).substr(0, std::strlen(c.detail)), c.detail);
    } else {
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    }
    if (!c.linkOpen && c.callerTold) {
      EXPECT_EQ(SerialLinkName(), c.linkWithoutConsole);
    }
    std::string delivered;
    for (const std::string& write : link.state->writes) delivered += write;
    EXPECT_EQ(delivered.find("The game cannot open its files just now; the sysop has been "
                             "told.\r\n") != std::string::npos,
              c.callerTold);
    EXPECT_EQ(LocalRow(20).substr(19, 34), "Permission denied  Aborting.......");
  }
}

// The trap hands the reporter what a failure says of its file and what to run; a detail longer
// than two rows keeps its end, where the file's name and the reason stand, and control characters
// never reach the log or the console as such.
TEST_F(ExitTest, TrappedFileFailuresKeepTheirDetail) {
  EXPECT_EQ(RunDoorProgram([] {
              throw FileFailure(61, "cannot write /bbs/" + std::string(90, 'd') +
                                        "/player.dat: No "
                                        "space left on device");
            }),
            0);
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("ERROR #  61  in Line 0 "));
  // Rows 22 and 23 hold its last 155 characters: the file, the reason and what to run.
  const std::string end = "/bbs/" + std::string(90, 'd') +
                          "/player.dat: No space left on device; free space on its disk";
  EXPECT_EQ(LocalRow(22), "..." + end.substr(0, 76) + " ");
  EXPECT_EQ(LocalRow(23), end.substr(76) + " ");
  std::filesystem::remove("HINJO.ERR");
  EXPECT_EQ(RunDoorProgram([] { throw DoorError(53, 30, "missing", "cannot open a\r\nb: gone"); }),
            0);
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("\r\nHinjo: cannot open a??b: gone ON "));
}

TEST_F(ExitTest, TrappedFailuresReachTheReporter) {
  EXPECT_EQ(RunDoorProgram([] { throw DoorError(62, 45); }), 0);
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("ERROR #  62  in Line 45 "));
  EXPECT_EQ(RunDoorProgram([] { throw ProgramEnd{0}; }), 0);
}

// Code below the trap ends the visit by a VisitEnd; the trap runs the exit in its mode, and
// whatever goes wrong in the exit still ends in the error reporter.
TEST_F(ExitTest, AVisitEndedBelowTheTrapLeavesThroughTheExit) {
  struct Case {
    const char* name;
    const char* mode;
    bool writeBackFails;
    bool carrierGone;  // before the goodbye's first byte
    bool goodbye;
    const char* logged;  // in HINJO.ERR; "" when nothing is logged
  };
  const Case cases[] = {
      {"with the goodbye", "Y", false, false, true, ""},
      {"without it", "N", false, false, false, ""},
      {"a write-back that fails", "Y", true, false, true, "ERROR #  76  in Line 30 "},
      {"the carrier lost during the goodbye", "Y", false, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("HINJO.ERR");
    link.state->sent.clear();
    link.state->carrier = true;
    RemoteCaller(-1);
    Caller().dropFileKind = dropkind::kDoorSys;
    Caller().dropFilePath = c.writeBackFails ? "missing/DOOR.SYS" : "DOOR.SYS";
    Program().carrierIgnored = false;
    link.state->carrier = !c.carrierGone;
    const int closes = link.state->closes;
    const std::string mode = c.mode;
    EXPECT_EQ(RunDoorProgram([&] { throw VisitEnd{mode}; }), 0);
    EXPECT_EQ(link.state->sent.find("Thank you") != std::string::npos, c.goodbye);
    EXPECT_EQ(LocalRow(10).substr(19, 16) == "Carrier lost ...", c.carrierGone);
    EXPECT_EQ(std::filesystem::exists("DOOR.SYS"), !c.writeBackFails);
    EXPECT_EQ(std::filesystem::exists("HINJO.ERR"), *c.logged != '\0');
    if (*c.logged != '\0') {
      EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr(c.logged));
    }
    EXPECT_EQ(link.state->closes - closes, c.writeBackFails ? 0 : 1);
    std::filesystem::remove("DOOR.SYS");
  }
}

TEST_F(ExitTest, GoodbyeForAnAnsiCaller) {
  RemoteCaller(-1);
  EXPECT_EQ(Exit("y"), 0);
  const std::string& sent = link.state->sent;
  EXPECT_THAT(sent, HasSubstr("Thank you for using \x1b[0m\x1b[1;31;40mTandral\x1b[0m"));
  EXPECT_THAT(sent, HasSubstr("Please wait while \x1b[0m\x1b[1;35;40mThe Card Table\x1b[0m"));
  EXPECT_EQ(link.state->closes, 1);
}

TEST_F(ExitTest, GoodbyeForAPlainCallerIsCentredWithBlanks) {
  RemoteCaller(0);
  Caller().doorName = std::string(70, 'x');
  EXPECT_EQ(Exit("Y"), 0);
  // The width text is cut to 78 characters: (80 - 78) / 2 = 1 blank.
  EXPECT_THAT(link.state->sent, HasSubstr("\r\n Thank you for using " + std::string(70, 'x')));
}

// A board's name of any length leaves the goodbye on one line of the caller's screen.
TEST_F(ExitTest, GoodbyeCutsALongBoardNameToItsLine) {
  for (const int ansi : {-1, 0}) {
    link.state->sent.clear();
    RemoteCaller(ansi);
    Caller().bbsName = std::string(200, 'b');
    EXPECT_EQ(Exit("Y"), 0);
    const std::string& sent = link.state->sent;
    const size_t wait = sent.find("Please wait while ");
    ASSERT_NE(wait, std::string::npos);
    EXPECT_THAT(sent.substr(wait), HasSubstr(std::string(50, 'b')));
    EXPECT_THAT(sent, Not(HasSubstr(std::string(51, 'b'))));
  }
}

TEST_F(ExitTest, NoGoodbyeWithN) {
  RemoteCaller(-1);
  EXPECT_EQ(Exit("N"), 0);
  EXPECT_THAT(link.state->sent, Not(HasSubstr("Thank you")));
}

TEST_F(ExitTest, AnErrorStillRecordedAtTheExitIsLoggedInTheExitsForm) {
  RemoteCaller(-1);
  Caller().pendingErrorNumber = 61;
  Caller().pendingErrorLocation = 73;
  Caller().dropFileKind = 5;  // CHAIN.TXT: nothing to write back
  EXPECT_EQ(Exit("N"), 0);
  EXPECT_EQ(ReadFile("HINJO.ERR"),
            "Hinjo: ERROR #  61  AT LINE  73  ON 12-21-1995 AT 10:00:00\r\n");
}

TEST_F(ExitTest, LocalCommandLineOnlyReturnsToDos) {
  EXPECT_EQ(RunDoorProgram([] { DoorStartup({"door.cfg", "LOCAL"}); }), 0);
  EXPECT_EQ(Exit("Y"), 0);
  std::string screen;
  for (int row = 1; row <= 23; ++row) screen += LocalRow(row);
  EXPECT_THAT(screen, HasSubstr("Returning you to DOS"));
  EXPECT_THAT(screen, Not(HasSubstr("Thank you")));
}

}  // namespace
