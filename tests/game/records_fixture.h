// The game's files on the fake machine with a local caller, and tandinit's files for a start.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "game_fixture.h"

// The game's records on a fake machine with a local caller; see GameFixture.
class RecordsFixture : public GameFixture {
 protected:
  RecordsFixture() { LocalCaller(); }

  void SetDate(int year, int month, int day) {
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = 10;
    fake.machine.SetTime(t);
  }

  static std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

// The files tandinit leaves in a fresh directory.
inline const char* const kInitialPlayerDat = "00-00-00\r\n 0 \r\n\"Nobody\",\"00-00-00\",0\r\n";
inline const char* const kInitialHiscoreDat = "\"Nobody\",0\r\n";
