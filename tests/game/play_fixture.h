#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/work_dir.h"
#include "door/caller_record.h"
#include "door/output.h"
#include "game/records.h"
#include "platform/fake_machine.h"
#include "platform/screen.h"
#include "serial/fake_link.h"
#include "serial/serial.h"

// A fresh caller and game on a fake machine and a fake caller link, in an empty temporary
// directory that is the working directory for the test.
class PlayFixture : public ::testing::Test {
 protected:
  PlayFixture() : link(fake.machine) {
    Caller() = CallerRecord{};
    Game() = GameState{};
  }
  ~PlayFixture() override {
    SerialClose();
    Caller() = CallerRecord{};
    Game() = GameState{};
  }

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

  // The caller playing, as record 1 of the table.
  static PlayerRecord& Player(float monthScore = 0) {
    GameState& game = Game();
    game.table.records = {PlayerRecord{"Ann Caller", "12-20-1995", monthScore, 0}};
    game.table.count = 1;
    game.currentPlayer = 1;
    return game.table.records[0];
  }

  // The deal of the given 52 values, row by row, left pile to right.
  static Deal DealOf(const std::vector<int>& values) {
    Deal deal;
    for (size_t k = 0; k < values.size() && k < 52; ++k) {
      Card& card = deal.cards[k / 4][k % 4];
      card.value = values[k];
      card.look = MakeCardLook(values[k]);
    }
    return deal;
  }
  static std::vector<int> InOrder() {
    std::vector<int> values;
    for (int v = 1; v <= 52; ++v) values.push_back(v);
    return values;
  }
  // A deal file as the deal set holds it.
  static void WriteDealFile(int number, const std::vector<int>& values) {
    std::string content;
    for (int v : values) content += " " + std::to_string(v) + " \r\n";
    WriteFile(std::to_string(number) + ".crd", content);
  }

  static void WriteFile(const std::string& name, const std::string& content) {
    WriteTestFile(name, content);
  }
  static std::string ReadFile(const std::string& name) { return ReadTestFile(name); }

  const ScreenCopy& Screen() { return fake.machine.Console().Screen(); }
  std::string Text(int row, int col, int count) { return Screen().Text(row, col, count); }
  unsigned char Attr(int row, int col) { return Screen().At(row, col).attr; }
  FakeMachine& machine() { return fake.machine; }
  std::string& Sent() { return link.state->sent; }

  // The caller's screen as it stood just after the first `marker` the door sent.
  ScreenCopy CallerScreenAfter(std::string_view marker) {
    ScreenCopy screen;
    const size_t at = Sent().find(marker);
    if (at == std::string::npos) return screen;
    screen.Feed(std::string_view(Sent()).substr(0, at + marker.size()));
    return screen;
  }

  // Whether a clear of exactly n cells on background 0 was sent.
  bool SentClearOf(int n) {
    const std::string blanks = ColourSequence(15, 0, false) + std::string(n, ' ');
    for (size_t at = Sent().find(blanks); at != std::string::npos;
         at = Sent().find(blanks, at + 1)) {
      const size_t end = at + blanks.size();
      if (end == Sent().size() || Sent()[end] != ' ') return true;
    }
    return false;
  }

  // The directory is made first and restored last, after the link is closed.
  ScopedWorkDir work;
  const std::filesystem::path& dir = work.path;
  ScopedFakeMachine fake;
  ScopedFakeLink link;
};
