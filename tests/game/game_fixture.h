// The game tests' fixture: a fresh program state, the fake machine and link, and a temporary
// working directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/work_dir.h"
#include "door/state/program_state.h"
#include "game/records.h"
#include "monthfiles/player_file.h"
#include "platform/screen.h"
#include "serial/serial.h"
#include "tests/doubles/fake_link.h"
#include "tests/doubles/fake_machine.h"

// A fresh caller and game on a fake machine (21 December 1995, 10:00) and a fake caller link,
// in an empty temporary directory that is the working directory for the test.
class GameFixture : public ::testing::Test {
 protected:
  GameFixture() : link(fake.machine) { ResetProgramState(); }
  ~GameFixture() override { ResetProgramState(); }

  static void Terminal(int localMode) {
    CallerRecord& c = Caller();
    c.localMode = static_cast<int16_t>(localMode);
    c.localDisplay = -1;
    c.ansiEnabled = -1;
    c.colourEnabled = -1;
    c.crlf = "\r\n";
    c.esc = "\x1b";
    c.minutesLeft = 999;
    c.minutesLeftNow = 999;
    c.keyTimeoutSeconds = 300;
    c.bbsName = "The Card Table";
  }
  // Everything drawn reaches the local screen copy only.
  static void LocalCaller() {
    Terminal(1);
    Caller().connectSpeed = "LOCAL";
  }
  // Keys come over the link; the local screen copy mirrors what the caller is sent.
  static void RemoteCaller() {
    Terminal(0);
    Caller().comPort = 1;
    int answer = 0;
    SerialOpen(1, answer, 0, 0, 0, 3, 0);
  }

  static void WriteFile(const std::string& name, const std::string& content) {
    WriteTestFile(name, content);
  }
  static std::string ReadFile(const std::string& name) { return ReadTestFile(name); }
  // player.dat holding the game's table as it stands in memory, as the saves find it on disk.
  static void PutTableOnDisk() {
    FileReplacement file("player.dat");
    WritePlayerTable(Game().table, file);
    file.Finish();
    file.Commit();
  }

  const ScreenCopy& Screen() { return fake.machine.Console().Screen(); }
  std::string Text(int row, int col, int count) { return Screen().Text(row, col, count); }
  unsigned char Attr(int row, int col) { return Screen().At(row, col).attr; }
  FakeMachine& machine() { return fake.machine; }
  std::string& Sent() { return link.state->sent; }

  // The directory is made first and restored last, after the link is closed.
  ScopedWorkDir work;
  const std::filesystem::path& dir = work.path;
  ScopedFakeMachine fake;
  ScopedFakeLink link;
};
