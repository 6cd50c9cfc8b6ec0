// Card looks, the month's deal set and the loading of a deal.

#include "game/deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

#include "datafiles/file_lock.h"
#include "datafiles/file_replacement.h"
#include "datafiles/strings.h"
#include "door/visit/exit.h"
#include "game/records.h"
#include "platform/errors.h"
#include "records_fixture.h"

namespace {

class DeckTest : public RecordsFixture {
 protected:
  // The values of a deal file, checked line by line against the file's layout.
  static std::vector<int> DealFileValues(const std::string& name) {
    const std::string content = ReadFile(name);
    std::vector<int> values;
    for (const std::string& line : SplitLines(content)) {
      EXPECT_EQ(line.front(), ' ') << name;
      EXPECT_EQ(line.back(), ' ') << name;
      // std::stoi skips leading blanks and stops at the trailing one, so it would accept sloppy
      // padding. Building the line again from the number and comparing is what proves exactly one
      // blank on either side and no leading zeros.
      values.push_back(std::stoi(line));
      EXPECT_EQ(line, " " + std::to_string(values.back()) + " ") << name;
    }
    EXPECT_TRUE(content.ends_with(" \r\n"));
    return values;
  }
  // Works on its own copy, so the caller's order survives the sort. Comparing with 1 to 52 catches
  // a missing card, a duplicate and a value out of range in one step.
  static bool IsPermutation(std::vector<int> values) {
    std::vector<int> all(52);
    std::iota(all.begin(), all.end(), 1);
    std::sort(values.begin(), values.end());
    return values == all;
  }
  // A rotation of 1 to 52: Shifted(0) is in order and Shifted(1) runs 2, 3, up to 52, then 1.
  // Different shifts give different deals, so a test can tell which file was read.
  static std::vector<int> Shifted(int by) {
    std::vector<int> values(52);
    for (int k = 0; k < 52; ++k) values[k] = (k + by) % 52 + 1;
    return values;
  }
  // The text in around goes on both sides of the number, which lets a test write files with more
  // or less padding than the generator uses.
  static void WriteDeal(int number, const std::vector<int>& values, const std::string& around) {
    std::string content;
    for (int v : values) content += around + std::to_string(v) + around + "\r\n";
    WriteFile(std::to_string(number) + ".crd", content);
  }
  static std::vector<int> Values(const Deal& deal) {
    std::vector<int> values;
    for (const auto& row : deal.cards) {
      for (const Card& card : row) values.push_back(card.value);
    }
    return values;
  }
  // The error's line, then the line that names the deal file and why.
  void ExpectError(int number, const std::string& named) {
    // The whole log is searched and then deleted below, so a later check cannot be satisfied by an
    // earlier error.
    EXPECT_NE(ReadFile("HINJO.ERR").find("\r\nHinjo: " + named + " ON "), std::string::npos)
        << ReadFile("HINJO.ERR");
    EXPECT_NE(ReadFile("HINJO.ERR").find("ERROR #  " + std::to_string(number) + "  in Line 230 "),
              std::string::npos)
        << ReadFile("HINJO.ERR");
    std::filesystem::remove("HINJO.ERR");
  }
};

TEST_F(DeckTest, CardLooks) {
  struct Case {
    int value;
    const char* face;
    char suit;
    int colour;
    std::string text;
  };
  // The text is the card's three lines of five characters joined without breaks. For 34, 33 / 4 =
  // 8 is the ten and 33 % 4 = 1 is hearts, hence character 3 and colour 4; spades and clubs have
  // colour 0.
  const Case cases[] = {
      {1, "2", 6, 0, "2   \x06  \x06  \x06   2"},   {2, "2", 3, 4, "2   \x03  \x03  \x03   2"},
      {3, "2", 4, 4, "2   \x04  \x04  \x04   2"},   {4, "2", 5, 0, "2   \x05  \x05  \x05   2"},
      {34, "10", 3, 4, "10  \x03  \x03  \x03  10"}, {36, "10", 5, 0, "10  \x05  \x05  \x05  10"},
      {37, "J", 6, 0, "J   \x06  \x06  \x06   J"},  {40, "J", 5, 0, "J   \x05  \x05  \x05   J"},
      {43, "Q", 4, 4, "Q   \x04  \x04  \x04   Q"},  {47, "K", 4, 4, "K   \x04  \x04  \x04   K"},
      {49, "A", 6, 0, "A   \x06  \x06  \x06   A"},  {52, "A", 5, 0, "A   \x05  \x05  \x05   A"},
  };
  for (const Case& c : cases) {
    const CardLook look = MakeCardLook(c.value);
    EXPECT_EQ(look.face, c.face) << c.value;
    EXPECT_EQ(look.suitChar, c.suit) << c.value;
    EXPECT_EQ(look.colour, c.colour) << c.value;
    EXPECT_EQ(look.text, c.text) << c.value;
  }
  for (int v = 1; v <= 52; ++v) {
    const CardLook look = MakeCardLook(v);
    EXPECT_EQ(look.text.size(), 15u) << v;
    EXPECT_EQ(look.face, std::vector<std::string>({"2", "3", "4", "5", "6", "7", "8", "9", "10",
                                                   "J", "Q", "K", "A"})[(v - 1) / 4]);
  }
}

TEST_F(DeckTest, DealSetReplacesEveryDealFileAndNothingElse) {
  Game().handsPerDay = 3;
  // Three hands a day need 31 * 3 = 93 files. The old set has 155, so files 94 to 155 must be
  // deleted and not just left unwritten.
  for (int n = 1; n <= 155; ++n) WriteFile(std::to_string(n) + ".crd", "old");
  // Near misses of the *.crd pattern, among them one that differs only in letter case. None of
  // them may be deleted.
  const std::vector<std::string> kept = {"notes.txt", "x.crdx", "1.CRD", "crd", "player.dat"};
  for (const std::string& name : kept) WriteFile(name, "keep " + name);
  // This file is absent from the expected names: a .crd file goes even when its name is not a
  // number, while the directory made next stays.
  WriteFile("x.crd", "");
  std::filesystem::create_directory("folder.crd");
  GenerateDealSet();

  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert("folder.crd");
  for (int n = 1; n <= 93; ++n) expected.insert(std::to_string(n) + ".crd");
  EXPECT_EQ(Names(), expected);
  for (const std::string& name : kept) EXPECT_EQ(ReadFile(name), "keep " + name);
  std::set<std::vector<int>> distinct;
  for (int n = 1; n <= 93; ++n) {
    const std::string name = std::to_string(n) + ".crd";
    // A line is the number, two blanks and CR LF. Nine lines of 5 bytes and 43 of 6 make 45 + 258
    // = 303.
    EXPECT_EQ(std::filesystem::file_size(name), 303u) << name;
    const std::vector<int> values = DealFileValues(name);
    EXPECT_TRUE(IsPermutation(values)) << name;
    distinct.insert(values);
  }
  EXPECT_EQ(distinct.size(), 93u);
}

TEST_F(DeckTest, DealSetSizeFollowsHandsPerDay) {
  // The sizes go up and then down. The last round must leave 31 files, so it also has to clear
  // away files 32 to 155 of the round before.
  for (const int hands : {2, 5, 1}) {
    Game().handsPerDay = static_cast<float>(hands);
    GenerateDealSet();
    EXPECT_EQ(Names().size(), size_t(31 * hands)) << hands;
    EXPECT_TRUE(std::filesystem::exists(std::to_string(31 * hands) + ".crd"));
  }
}

TEST_F(DeckTest, TheTimeOfDaySeedsTheShuffle) {
  Game().handsPerDay = 1;
  GenerateDealSet();
  const std::string first = ReadFile("1.crd") + ReadFile("31.crd");
  // The fake clock has not moved, so the same seed must give the same files; a step of 0.25 is
  // then enough to change them.
  GenerateDealSet();
  EXPECT_EQ(ReadFile("1.crd") + ReadFile("31.crd"), first);
  fake.machine.Advance(0.25);
  GenerateDealSet();
  EXPECT_NE(ReadFile("1.crd") + ReadFile("31.crd"), first);
}

TEST_F(DeckTest, LoadDealReadsTheHandsFileRowByRow) {
  Game().handsPerDay = 2;
  WriteDeal(42, Shifted(1), " ");
  WriteDeal(43, Shifted(7), "   ");
  WriteDeal(44, Shifted(3), " ");
  // Day 22, hand 1 at two hands a day is file (22 - 1) * 2 + 1 = 43. The neighbours 42 and 44 hold
  // other rotations, so an index that is off by one shows up. File 43 is also padded with three
  // blanks, which the reader must accept.
  const Deal deal = LoadDeal(22, 1);
  EXPECT_EQ(Values(deal), Shifted(7));
  EXPECT_EQ(deal.cards[0][0].value, 8);
  EXPECT_EQ(deal.cards[0][3].value, 11);
  // The last card is index 12 * 4 + 3 = 51 of the file, and (51 + 7) % 52 + 1 = 7.
  EXPECT_EQ(deal.cards[12][3].value, 7);
  for (const auto& row : deal.cards) {
    for (const Card& card : row) EXPECT_EQ(card.look.text, MakeCardLook(card.value).text);
  }
  Game().handsPerDay = 3;
  WriteDeal(93, Shifted(5), "");
  // Day 31, hand 3 is (31 - 1) * 3 + 3 = 93, the last file of the set, here without any padding.
  EXPECT_EQ(Values(LoadDeal(31, 3)), Shifted(5));
}

TEST_F(DeckTest, LoadDealShowsShufflingAndErasesIt) {
  RemoteCaller();
  Game().handsPerDay = 3;
  WriteDeal(1, Shifted(0), " ");
  LoadDeal(1, 1);
  EXPECT_NE(Sent().find("\x1b[10;55f"), std::string::npos);
  EXPECT_NE(Sent().find("Shuffling..."), std::string::npos);
  ScreenCopy during;
  // The message is gone by the time LoadDeal returns, so the sent bytes are replayed only as far
  // as its twelfth and last character to see the screen at that moment.
  during.Feed(Sent().substr(0, Sent().find("Shuffling...") + 12));
  EXPECT_EQ(during.Text(10, 55, 12), "Shuffling...");
  // The mask keeps the blink bit and the foreground and leaves out the background.
  EXPECT_EQ(during.At(10, 55).attr & 0x8f, 0x8d);  // blinking light magenta
  EXPECT_EQ(Text(10, 55, 12), std::string(12, ' '));
  ScreenCopy after;
  after.Feed(Sent());
  EXPECT_EQ(after.Text(10, 55, 12), std::string(12, ' '));
}

TEST_F(DeckTest, ADealFileThatDoesNotLoadIsMadeAfreshAndPlayed) {
  Game().handsPerDay = 3;
  std::vector<int> shortDeal = Shifted(0);
  shortDeal.pop_back();
  std::vector<int> twice = Shifted(0);
  twice[10] = twice[11];
  std::vector<int> outside = Shifted(0);
  outside[0] = 53;
  std::vector<int> zero = Shifted(0);
  zero[51] = 0;
  // The empty list stands for a missing file. The others hold 51 cards, the value 12 twice with 11
  // missing, a 53, and a 0 in the last place.
  for (const auto& values : {std::vector<int>{}, shortDeal, twice, outside, zero}) {
    if (values.empty()) {
      std::filesystem::remove("2.crd");
    } else {
      WriteDeal(2, values, " ");
    }
    const std::vector<int> dealt = Values(LoadDeal(1, 2));
    EXPECT_TRUE(IsPermutation(dealt));
    // The new deal must be on disk as well as in the returned hand, or a later load of the same
    // hand would differ.
    EXPECT_EQ(DealFileValues("2.crd"), dealt);
    EXPECT_EQ(std::filesystem::file_size("2.crd"), 303u);
  }
  WriteFile("2.crd", std::string(" 1 \r\n").append(250, ' '));
  EXPECT_TRUE(IsPermutation(Values(LoadDeal(1, 2))));
  EXPECT_FALSE(std::filesystem::exists("HINJO.ERR"));
  EXPECT_EQ(Names(), (std::set<std::string>{"2.crd", "tandral.lck"}));
}

TEST_F(DeckTest, ADealAnotherNodeMadeWhileThisOneWaitedIsTheOnePlayed) {
  Game().handsPerDay = 3;
  WriteFile("2.crd", " 1 \r\n");
  // The test holds the lock as another node would, so LoadDeal finds a bad file and has to wait.
  // During that wait the hook writes a good deal and lets go of the lock. LoadDeal must therefore
  // read the file again once it has the lock, or it would overwrite the other node's deal.
  std::optional<FileLock> otherNode = FileLock::TryTake("tandral.lck");
  fake.machine.onSleep = [&] {
    // The hook can run again on later sleeps; without this test it would write the file a second
    // time.
    if (!otherNode) return;
    WriteDeal(2, Shifted(9), " ");
    otherNode.reset();
  };
  EXPECT_EQ(Values(LoadDeal(1, 2)), Shifted(9));
}

TEST_F(DeckTest, ADealThatCannotBeMadeEndsThroughTheErrorReporter) {
  Game().handsPerDay = 3;
  // A directory under the deal's name can be neither read as a deal nor replaced by one, so making
  // the deal afresh fails as well.
  std::filesystem::create_directory("2.crd");
  EXPECT_EQ(RunDoorProgram([] { LoadDeal(1, 2); }), 0);
  ExpectError(70, "cannot replace 2.crd: Is a directory");
  for (const std::string& name : Names()) EXPECT_FALSE(TemporaryTarget(name)) << name;
}

}  // namespace
