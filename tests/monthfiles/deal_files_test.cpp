// The deal files: what a deal file must hold, and a set drawn from the numbers it is given.

#include "monthfiles/deal_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "common/work_dir.h"

namespace {

std::string Lines(const std::vector<int>& values) {
  std::string text;
  for (const int v : values) text += " " + std::to_string(v) + " \r\n";
  return text;
}

std::vector<int> InOrder() {
  std::vector<int> values(52);
  std::iota(values.begin(), values.end(), 1);
  return values;
}

TEST(DealFiles, OnlyEachCardOnceIsADeal) {
  std::vector<int> twice = InOrder();
  twice[3] = twice[4];
  std::vector<int> shortDeal = InOrder();
  shortDeal.pop_back();
  struct Case {
    std::string content;
    bool deal;
  };
  const std::vector<Case> cases = {
      {Lines(InOrder()), true},
      {"  1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 "
       "32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52",
       true},
      {Lines(twice), false},
      {Lines(shortDeal), false},
      {Lines(shortDeal) + " 53 \r\n", false},
      {Lines(shortDeal) + " 52.5 \r\n", false},
      {Lines(shortDeal) + " 0 \r\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const std::optional<DealCards> cards = ParseDealFile(c.content);
    EXPECT_EQ(cards.has_value(), c.deal) << c.content;
    if (cards) {
      EXPECT_EQ(std::vector<int>(cards->begin(), cards->end()), InOrder());
    }
  }
}

TEST(DealFiles, TheSetIsDrawnFromTheNumbersItIsGiven) {
  const ScopedWorkDir work;
  // Every partner drawn is the first card: each exchange brings the next card to the top.
  WriteDealSet(
      2, [] { return 0.0; }, [](long long) { return true; });
  std::vector<int> first = {52};
  for (int v = 1; v <= 51; ++v) first.push_back(v);
  EXPECT_EQ(ReadTestFile("1.crd"), Lines(first));
  EXPECT_EQ(std::filesystem::file_size("1.crd"), 303u);

  // The same numbers give the same files, byte for byte, and only the wanted ones are written.
  const auto numbers = [] {
    return [n = 0U]() mutable { return static_cast<double>((n++ * 2654435761U) % 1000) / 1000; };
  };
  WriteDealSet(93, numbers(), [](long long) { return true; });
  const std::string fortieth = ReadTestFile("40.crd");
  std::filesystem::remove("40.crd");
  std::filesystem::remove("41.crd");
  WriteDealSet(93, numbers(), [](long long f) { return f == 40; });
  EXPECT_EQ(ReadTestFile("40.crd"), fortieth);
  EXPECT_FALSE(std::filesystem::exists("41.crd"));
  EXPECT_TRUE(ReadDealFile(40));
  EXPECT_FALSE(ReadDealFile(41));
}

}  // namespace
