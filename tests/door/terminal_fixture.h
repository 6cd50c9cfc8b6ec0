#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "door/caller_record.h"
#include "platform/fake_machine.h"
#include "platform/screen.h"
#include "serial/fake_link.h"
#include "serial/serial.h"

// A remote ANSI caller in colour on the fake link, with the sysop's display on, at 10:00:00
// on the fake clock, in an empty temporary working directory.
class TerminalFixture : public ::testing::Test {
 protected:
  TerminalFixture() : link(fake.machine) {
    Caller() = CallerRecord{};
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
    dir = std::filesystem::temp_directory_path() /
          ("tandral-terminal-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~TerminalFixture() override {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    Caller() = CallerRecord{};
  }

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
    std::ofstream(name, std::ios::binary) << content;
  }

  ScopedFakeMachine fake;
  ScopedFakeLink link;
  std::filesystem::path dir;
  std::filesystem::path old;

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
};
