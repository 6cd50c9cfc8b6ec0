// The score screen: last month's winner and the top ten, in their places and colours.

#include "game/score_screen.h"

#include <gtest/gtest.h>

#include "datafiles/strings.h"
#include "game/records.h"
#include "records_fixture.h"

namespace {

// Checks the score screen as a remote caller sees it, cell by cell. The constructor lays out a
// small picture, a hiscore.dat and a table without players; a test then sets the winner or adds
// players and calls Show. Show runs ShowScores and replays the bytes sent into the screen copy
// `shown`, from which Shown reads text and Fg reads colours by row and column, so both mean
// something only after Show.
class ScoreScreenTest : public RecordsFixture {
 protected:
  ScoreScreenTest() {
    // The picture clears the screen and writes its title at row 1, column 30, where a later test
    // looks for it.
    WriteFile("score.ans", "\x1b[2J\x1b[1;30HTandral scores\r\n");
    WriteFile("hiscore.dat", kInitialHiscoreDat);
    Game().table.fileDate = "12-01-1995";
    PutTableOnDisk();
    RemoteCaller();
  }
  // The score screen as the caller saw it during the any-key pause.
  void Show() {
    // The key is queued before the screen runs, so the any-key pause finds it waiting.
    fake.machine.AddKey(' ');
    // Sent() may already hold earlier output; the search and the replay both start from here.
    const size_t before = Sent().size();
    ShowScores();
    const std::string marker = "- Any Key -";
    const size_t at = Sent().find(marker, before);
    ASSERT_NE(at, std::string::npos);
    shown = ScreenCopy();
    // Stops right after the prompt, so nothing sent once the key was read can alter the copy. With
    // `before` 100 and the marker at 400, 400 + 11 - 100 = 311 bytes are fed.
    shown.Feed(std::string_view(Sent()).substr(before, at + marker.size() - before));
  }
  std::string Shown(int row, int col, int count) { return shown.Text(row, col, count); }
  ScreenCopy shown;
  static void Players(int n) {
    for (int i = 0; i < n; ++i) {
      // Scores run 0, 100, 200, 300, 400 and start again, so twelve players give ties on each
      // score. Days run 1 to 4 in the same way: the fifth player has 400 points and 1 day, the
      // tenth 400 and 2.
      Game().table.Append(
          {"Player " + std::to_string(i + 1), "12-20-1995", 100.0 * (i % 5), i % 4 + 1});
    }
    PutTableOnDisk();
  }
  // The low four bits of the attribute are the foreground with its bright bit, a value from 0 to
  // 15.
  int Fg(int row, int col) { return shown.At(row, col).attr & 0x0f; }
};

TEST_F(ScoreScreenTest, WinnerLineIsCentredOnRowSixInItsColours) {
  struct Case {
    const char* winner;
    const char* shown;
    int column;
  };
  // The label is 27 characters, so with "Bob" the line has 30 and starts at (80 - 30) / 2 = 25. A
  // name is cut at 16 characters, which gives 43 and, rounded down, column 18.
  const Case cases[] = {
      {"Bob", "Bob", 25},
      {"Bartholomew Fitzgerald", "Bartholomew Fitz", 18},
      {"Sixteen Letters.", "Sixteen Letters.", 18},
  };
  for (const Case& c : cases) {
    Game().winner = {c.winner, 1250};
    Show();
    const std::string line = std::string("LAST MONTH'S WINNER   -    ") + c.shown;
    EXPECT_EQ(Shown(6, c.column, static_cast<int>(line.size())), line) << c.winner;
    EXPECT_EQ(Shown(6, 1, c.column - 1), std::string(c.column - 1, ' '));
    const int after = c.column + static_cast<int>(line.size());
    // Columns count from 1, so 81 - after cells remain: for "Bob" the line ends at 54 and columns
    // 55 to 80 are 26 blanks.
    EXPECT_EQ(Shown(6, after, 81 - after), std::string(81 - after, ' ')) << c.winner;
    EXPECT_EQ(Fg(6, c.column), 9);  // LAST MONTH'S WINNER
    // Offset 18 is the last letter of WINNER; with the first letter checked above, both ends of
    // the label have the same colour.
    EXPECT_EQ(Fg(6, c.column + 18), 9);
    EXPECT_EQ(Fg(6, c.column + 22), 10);  // the hyphen
    EXPECT_EQ(Fg(6, c.column + 27), 12);  // the name
  }
}

TEST_F(ScoreScreenTest, TheTenBestOnRowsTenToNineteen) {
  Players(12);
  const auto rename = [](size_t i, const char* name) {
    PlayerRecord record = Game().table.Record(i);
    record.name = name;
    Game().table.Put(i, record);
  };
  // Places 3 and 8 are the fourth and ninth players, who both have 300 points. A name of 20
  // characters is shown whole, one of 21 is cut to 18.
  rename(3, "Exactly Twenty Chars");   // 20
  rename(8, "Twenty-One Characters");  // 21
  PutTableOnDisk();
  Show();
  // Saved and sorted first, ties in their earlier order.
  const std::vector<std::string> names = {"Player 5",
                                          "Player 10",
                                          "Exactly Twenty Chars",
                                          "Twenty-One Charact",
                                          "Player 3",
                                          "Player 8",
                                          "Player 2",
                                          "Player 7",
                                          "Player 12",
                                          "Player 1"};
  const std::vector<std::string> days = {" 1", " 2", " 4", " 1", " 3",
                                         " 4", " 2", " 3", " 4", " 1"};
  const std::vector<std::string> scores = {" 400", " 400", " 300", " 300", " 200",
                                           " 200", " 100", " 100", " 100", " 0"};
  // Name, days and score start at columns 22, 46 and 53. The numbers have a blank in front, so
  // their first digits stand at 47 and 54, where the colours are read.
  for (int i = 0; i < 10; ++i) {
    const int row = 10 + i;
    EXPECT_EQ(TrimRight(Shown(row, 22, 24)), names[i]) << row;
    EXPECT_EQ(Shown(row, 46, 3), days[i] + " ") << row;
    EXPECT_EQ(TrimRight(Shown(row, 53, 10)), scores[i]) << row;
    EXPECT_EQ(Shown(row, 1, 21), std::string(21, ' ')) << row;
    EXPECT_EQ(Fg(row, 22), 11);
    EXPECT_EQ(Fg(row, 47), 10);
    EXPECT_EQ(Fg(row, 54), 14);
  }
  // Players 6 and 11 also have 0 points but come after Player 1 in the tie, so they fall below
  // tenth place and row 20 stays empty.
  EXPECT_EQ(Shown(20, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Shown(23, 34, 11), "- Any Key -");
  // The cut is for the screen only: the table keeps the full name, now at place 3 because showing
  // the scores sorted the table in memory too.
  EXPECT_EQ(Game().table.Name(3), "Twenty-One Characters");
  EXPECT_TRUE(ReadFile("player.dat")
                  .starts_with("12-01-1995\r\n 12 \r\n\"Player 5\",\"12-20-1995\",400,1\r\n"));
}

TEST_F(ScoreScreenTest, NoPlayersShowsOnlyTheWinnerLine) {
  Game().winner = {"Nobody", 0};
  Show();
  EXPECT_EQ(TrimBlanks(Shown(6, 1, 80)), "LAST MONTH'S WINNER   -    Nobody");
  for (int row = 7; row <= 22; ++row) EXPECT_EQ(Shown(row, 1, 80), std::string(80, ' ')) << row;
  EXPECT_EQ(Shown(1, 30, 14), "Tandral scores");
  // The save takes place even with no players and leaves the header alone.
  EXPECT_EQ(ReadFile("player.dat"), "12-01-1995\r\n 0 \r\n");
}

TEST_F(ScoreScreenTest, TheInstalledPictureLeavesTheGameItsRows) {
  // The constructor has already written a small score.ans, and copy_file would fail on it without
  // overwrite_existing.
  std::filesystem::copy_file(std::string(TANDRAL_SOURCE_DIR) + "/art/score.ans", "score.ans",
                             std::filesystem::copy_options::overwrite_existing);
  Game().winner = {"Nobody", 0};
  Show();
  EXPECT_EQ(TrimBlanks(Shown(6, 1, 80)), "LAST MONTH'S WINNER   -    Nobody");
  // Columns 22 to 80 of the ten score rows must be blank in the picture itself, or its art would
  // show through beside short names and numbers.
  for (int row = 10; row <= 19; ++row) EXPECT_EQ(Shown(row, 22, 59), std::string(59, ' ')) << row;
  EXPECT_EQ(TrimBlanks(Shown(23, 1, 80)), "- Any Key -");
  EXPECT_NE(Shown(8, 22, 40).find("PLAYER"), std::string::npos);
}

}  // namespace
