// The game's settings after the skipped items, and their defaults.

#include "game/settings.h"

#include <gtest/gtest.h>

namespace {

struct SettingsCase {
  const char* items;
  float hands;
  float makeup;
};

TEST(GameSettings, ReadAfterTheThreeSkippedItems) {
  const SettingsCase cases[] = {
      {"0\r\ntandbull.ans\r\ntandbull.txt\r\n4\r\n1\r\n", 4, 1},
      {"  \"a, b\"\r\nx.ans\r\nx.txt\r\n  2 \r\n 0 \r\n", 2, 0},
      {"0,x.ans,x.txt,5,3\r\n", 5, 3},
      // Missing, fractional, negative or absurd values keep the defaults.
      {"0\r\nx.ans\r\nx.txt\r\n", 3, 2},
      {"", 3, 2},
      {"0\r\nx.ans\r\nx.txt\r\n2.5\r\n-1\r\n", 3, 2},
      {"0\r\nx.ans\r\nx.txt\r\n0\r\n99999\r\n", 3, 2},
      {"0\r\nx.ans\r\nx.txt\r\nthree\r\n1\r\n", 3, 1},
  };
  for (const SettingsCase& c : cases) {
    const GameSettings s = ReadGameSettings(c.items);
    EXPECT_EQ(s.handsPerDay, c.hands) << c.items;
    EXPECT_EQ(s.makeupDays, c.makeup) << c.items;
  }
}

}  // namespace
