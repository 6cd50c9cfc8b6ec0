// A remote ANSI caller in colour on the fake link, for the output, input and display tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/work_dir.h"
#include "door/state/program_state.h"
#include "platform/screen.h"
#include "serial/serial.h"
#include "tests/doubles/fake_link.h"
#include "tests/doubles/fake_machine.h"

// A remote ANSI caller in colour on the fake link, with the sysop's display on, at 10:00:00
// on the fake clock, in an empty temporary working directory.
class TerminalFixture : public ::testing::Test {
 protected:
  TerminalFixture() : link(fake.machine) {
    ResetProgramState();
    CallerRecord& c = Caller();
    c.crlf = "\r\n";
    c.esc = "\x1b";
    c.connectSpeed = "28800";
    c.comPort = 1;
    c.localMode = 0;
    c.localDisplay = -1;
    c.ansiEnabled = -1;
    c.colourEnabled = -1;
    c.minutesLeft = 999;
    c.minutesLeftNow = 999;
    c.doorStartMinute = 600;
    c.callStartMinute = 600;
    c.keyTimeoutSeconds = 300;
    int irq = 0;
    SerialOpen(c.comPort, irq, 0, 0, 0, 3, 0);
    machine().Console().SetWindow(1, 23);
  }
  ~TerminalFixture() override { ResetProgramState(); }

  FakeMachine& machine() { return fake.machine; }
  std::string& sent() { return link.state->sent; }
  const ScreenCopy& local() { return fake.machine.Console().Screen(); }
  // The caller's screen, as a terminal shows what the link received.
  ScreenCopy CallerScreen() const {
    ScreenCopy screen;
    screen.Feed(link.state->sent);
    return screen;
  }
  static void WriteFile(const std::string& name, const std::string& content) {
    WriteTestFile(name, content);
  }

  // The directory is made first and restored last, after the link is closed.
  ScopedWorkDir work;
  const std::filesystem::path& dir = work.path;
  ScopedFakeMachine fake;
  ScopedFakeLink link;
};
