// The drop-file tests' fixture: a fresh program state in a temporary directory, with the
// fixture files of tests/data/drop copied in as needed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/work_dir.h"
#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "platform/errors.h"
#include "tests/doubles/fake_machine.h"
#include "trap.h"

// A fresh caller record and fake machine in an empty temporary directory that is the working
// directory of the test; the drop-file fixtures are copied in as needed.
class DropTest : public ::testing::Test {
 protected:
  DropTest() { ResetProgramState(); }
  ~DropTest() override { ResetProgramState(); }

  // The path of a file in the test's directory.
  std::string Path(const std::string& name) const { return (work_.path / name).string(); }

  static std::string Fixture(const std::string& name) {
    return ReadFile(std::string(TANDRAL_TEST_DATA) + "/drop/" + name);
  }
  // Copies a fixture into the test's directory, under another name when given.
  std::string Copy(const std::string& fixture, const std::string& as = "") const {
    const std::string path = Path(as.empty() ? fixture : as);
    WriteFile(path, Fixture(fixture));
    return path;
  }
  // Copies the fixture and makes it the caller's drop file.
  std::string UseDropFile(const std::string& fixture, const std::string& as = "") const {
    const std::string path = Copy(fixture, as);
    Caller().dropFilePath = path;
    return path;
  }

  static std::string ReadFile(const std::string& path) { return ReadTestFile(path); }
  static void WriteFile(const std::string& path, const std::string& content) {
    WriteTestFile(path, content);
  }
  // Lines ended by CR LF; a last piece without its CR LF is a line too.
  static std::vector<std::string> Lines(const std::string& content) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < content.size()) {
      const size_t end = content.find("\r\n", from);
      if (end == std::string::npos) {
        lines.push_back(content.substr(from));
        break;
      }
      lines.push_back(content.substr(from, end - from));
      from = end + 2;
    }
    return lines;
  }
  static std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
  }
  std::string ErrorLog() const { return ReadFile(Path("HINJO.ERR")); }

  // The DoorError a piece of door code raised; nullopt when it raised none.
  static std::optional<DoorError> ErrorOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const DoorError& error) {
      return error;
    }
    return std::nullopt;
  }

  // What the trap is to show first for the failure a piece of door code raised.
  static std::optional<Notice> NoticeOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const ToldFailure& failure) {
      return failure.notice;
    } catch (const DoorError&) {
    }
    return std::nullopt;
  }

  std::string LocalRow(int row) { return fake.machine.Console().Screen().RowText(row); }
  void SetClock(int hour, int minute) {
    LocalTime t = fake.machine.Now();
    t.hour = hour;
    t.minute = minute;
    t.second = 0;
    fake.machine.SetTime(t);
  }

  ScopedWorkDir work_;
  ScopedFakeMachine fake;
};
