// The door tests' fixture: a fresh program state, the fake machine and link, and a temporary
// working directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/work_dir.h"
#include "door/state/program_state.h"
#include "tests/doubles/fake_link.h"
#include "tests/doubles/fake_machine.h"

// A fresh caller record, a fake machine and a fake caller link, in an empty temporary
// directory that is the working directory for the test.
class DoorFixture : public ::testing::Test {
 protected:
  DoorFixture() : link(fake.machine) { ResetProgramState(); }
  ~DoorFixture() override { ResetProgramState(); }

  static void WriteFile(const std::string& name, const std::string& content) {
    WriteTestFile(name, content);
  }
  static std::string ReadFile(const std::string& name) { return ReadTestFile(name); }
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
  }
  FakeMachine& machine() { return fake.machine; }
  std::string LocalRow(int row) { return fake.machine.Console().Screen().RowText(row); }

  // The directory is made first and restored last, after the link is closed.
  ScopedWorkDir work;
  const std::filesystem::path& dir = work.path;
  ScopedFakeMachine fake;
  ScopedFakeLink link;
};
