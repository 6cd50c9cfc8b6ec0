#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "door/caller_record.h"
#include "door/caller_screen.h"
#include "platform/fake_machine.h"
#include "serial/fake_link.h"

// A fresh caller record, a fake machine and a fake caller link, in an empty temporary
// directory that is the working directory for the test.
class DoorFixture : public ::testing::Test {
 protected:
  DoorFixture() : link(fake.machine) {
    Caller() = CallerRecord{};
    CallerScreen() = ScreenCopy{};
    dir = std::filesystem::temp_directory_path() /
          ("tandral-door-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~DoorFixture() override {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    Caller() = CallerRecord{};
  }

  static void WriteFile(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }
  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
  }
  FakeMachine& machine() { return fake.machine; }
  std::string LocalRow(int row) { return fake.machine.Console().Screen().RowText(row); }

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
