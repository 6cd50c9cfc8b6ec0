// The compact player table: records in and out whole, the stored form of names, the search and
// the sort.

#include "monthfiles/player_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Checks the table in memory alone, with no files: what Append, Put and Erase do to the records
// beside them, how names are changed on the way in, and what is refused. Records are compared
// through this helper, field by field, against the stored form of the name and not the one passed
// in.
void ExpectRecord(const PlayerTable& table, size_t i, const PlayerRecord& expected) {
  const PlayerRecord r = table.Record(i);
  EXPECT_EQ(r.name, expected.name) << i;
  EXPECT_EQ(r.lastPlayDate, expected.lastPlayDate) << i;
  EXPECT_EQ(r.monthScore, expected.monthScore) << i;
  EXPECT_EQ(r.daysPlayed, expected.daysPlayed) << i;
}

TEST(StoredName, MendsQuotesAndControlsAndKeepsASaneLength) {
  EXPECT_EQ(StoredName("Ann \"Q\" Lee"), "Ann 'Q' Lee");
  // The length of 7 is given because the bytes are raw. The three controls, tab included, turn
  // into one blank each, while 0x7F and 0x80 stay, being glyphs in CP437.
  EXPECT_EQ(StoredName(std::string("a\x01\x1f\tb\x7f\x80", 7)), "a   b\x7f\x80");
  EXPECT_EQ(StoredName("O'Brien, Sean"), "O'Brien, Sean");
  EXPECT_EQ(StoredName(std::string(36, 'x')), std::string(36, 'x'));
  EXPECT_EQ(StoredName(std::string(37, 'x')), std::string(36, 'x'));
  EXPECT_EQ(StoredName(std::string(5000, 'y')).size(), kStoredNameLength);
}

TEST(PlayerTable, RecordsComeOutAsTheyWentInWhateverIsChangedBesideThem) {
  const std::vector<PlayerRecord> records = {
      {"Ann", "12-20-1995", 420, 3},
      {"", "", 0, 0},
      {"Bob \"B\" Lee", "12-21-1995", 1234567.5, 31},
      {std::string(40, 'c'), std::string(255, 'd'), -5, 1},
  };
  PlayerTable table;
  for (const PlayerRecord& r : records) table.Append(r);
  ASSERT_EQ(table.Count(), 4u);
  ExpectRecord(table, 0, records[0]);
  ExpectRecord(table, 1, records[1]);
  ExpectRecord(table, 2, {"Bob 'B' Lee", "12-21-1995", 1234567.5, 31});
  ExpectRecord(table, 3, {std::string(36, 'c'), std::string(255, 'd'), -5, 1});

  // A shorter record in place, a longer one beyond: the others stay as they were.
  table.Put(0, {"Al", "1-1", 10, 4});
  // Record 1 was wholly empty, so it has to grow; record 2 behind it must not be overwritten.
  table.Put(1, {"Someone Longer", "12-21-1995", 7, 2});
  ExpectRecord(table, 0, {"Al", "1-1", 10, 4});
  ExpectRecord(table, 1, {"Someone Longer", "12-21-1995", 7, 2});
  ExpectRecord(table, 2, {"Bob 'B' Lee", "12-21-1995", 1234567.5, 31});
  table.Erase(0);
  ASSERT_EQ(table.Count(), 3u);
  ExpectRecord(table, 0, {"Someone Longer", "12-21-1995", 7, 2});
  // Bob moved from position 2 to 1 with the erasure. The search is exact: another case or a
  // trailing blank finds nothing.
  EXPECT_EQ(table.Find("Bob 'B' Lee"), 1u);
  EXPECT_EQ(table.Find("bob 'b' lee"), std::string::npos);
  EXPECT_EQ(table.Find("Someone Longer "), std::string::npos);
}

TEST(PlayerTable, ARecordThatCannotBeKeptIsRefused) {
  PlayerTable table;
  EXPECT_THROW(table.Append({"Ann", "12-20-1995", 0, 32}), std::out_of_range);
  EXPECT_THROW(table.Append({"Ann", "12-20-1995", 0, -1}), std::out_of_range);
  EXPECT_THROW(table.Append({"Ann", std::string(256, '1'), 0, 1}), std::out_of_range);
  // A refused record leaves nothing behind, not even a part. The limits themselves, 0 and 31 days
  // and a date of 255 characters, are accepted in the test above.
  EXPECT_EQ(table.Count(), 0u);
}

TEST(PlayerTable, TheSortIsStableAndTracksOneRecord) {
  PlayerTable table;
  const std::vector<double> scores = {10, 20, 20, 5, 20, 30};
  for (size_t i = 0; i < scores.size(); ++i) {
    table.Append({"p" + std::to_string(i + 1), "12-20-1995", scores[i], 1});
  }
  // The argument is p5's position before the sort, the result its position after it.
  EXPECT_EQ(table.SortByScore(4), 3u);  // p5: after p6 and the earlier p2, p3
  std::vector<std::string> order;
  for (size_t i = 0; i < table.Count(); ++i) order.emplace_back(table.Name(i));
  EXPECT_EQ(order, (std::vector<std::string>{"p6", "p2", "p3", "p5", "p1", "p4"}));
  // With no record to follow, npos goes in and comes out.
  EXPECT_EQ(table.SortByScore(std::string::npos), std::string::npos);
}

}  // namespace
