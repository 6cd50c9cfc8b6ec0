// Who may play today, the days and hands of a visit, and the prompts between them.

#include "game/eligibility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/state/program_state.h"
#include "door/visit/exit.h"
#include "game/records.h"
#include "game/start.h"
#include "game/visit_month_files.h"
#include "platform/errors.h"
#include "play_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char* const kToday = "12-21-1995";  // the fake machine's date
const char* const kMakeUp = "Make-Up Day? (Y/N) ";
const char* const kAnother = "Another Hand? (Y/N) ";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after the last match, so overlapping matches would count too;
  // the prompts counted here cannot overlap themselves.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class EligibilityTest : public PlayFixture {
 protected:
  EligibilityTest() {
    RemoteCaller();
    Caller().fullName = "Ann Caller";
    Caller().dropFileKind = 5;  // CHAIN.TXT: nothing written back at the end
    Game().table.fileDate = "12-01-1995";
    Game().handsPerDay = 1;
    Game().makeupDays = 0;
    // 93 files cover 31 days of up to three hands, so whichever day a test reaches finds its deal.
    for (int n = 1; n <= 93; ++n) WriteDealFile(n, InOrder());
    WriteFile("table.ans", "TABLE\r\n");
    WriteFile("score.ans", "SCORES\r\n");
    WriteFile("menu.ans", "MENU\r\n");
  }

  static void Known(const std::string& name, const std::string& lastPlayDate, double monthScore,
                    int daysPlayed) {
    Game().table.Append(PlayerRecord{name, lastPlayDate, monthScore, daysPlayed});
  }
  // The caller picks "P" and the visit runs to its end, as the menu ends it, with the table on
  // disk as it is in memory.
  void Visit(const std::string& keys) {
    // The program works with player.dat as well as with the table in memory, so both have to agree
    // before it starts.
    PutTableOnDisk();
    link.Type(keys);
    RunDoorProgram([] {
      // The menu runs only when EnterPlay asks for it. Tests that expect this path need one more
      // key, the Q, to get out of the menu again.
      if (EnterPlay() == AfterPlay::kMenu) MainMenu();
      LeaveGame();
    });
  }
  static const PlayerRecord& Caller1() { return CurrentPlayerRecord(); }
  void SetDate(int year, int month, int day) {
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = 10;
    machine().SetTime(t);
  }
};

TEST_F(EligibilityTest, ASecondVisitOnTheSameDayIsRefusedAndNothingSaved) {
  Known("Ann Caller", kToday, 700, 4);
  PutTableOnDisk();
  // The file is compared as a whole, so even a save that changed nothing but the date would fail
  // the test.
  const std::string before = ReadFile("player.dat");
  Visit("x");
  const std::string notice = "Sorry, You've Already Played Today";
  const ScreenCopy shown = CallerScreenAfter(notice);
  EXPECT_EQ(shown.Text(10, 23, 34), notice);
  EXPECT_EQ(shown.At(10, 23).attr, 0x0A);
  EXPECT_EQ(ReadFile("player.dat"), before);
  EXPECT_THAT(Sent(), Not(HasSubstr("TABLE")));
  EXPECT_THAT(Sent(), HasSubstr("Returning To"));
  EXPECT_EQ(Caller1().daysPlayed, 4);
}

TEST_F(EligibilityTest, AllDaysUsedGoesBackToTheMenuWithTheDateSaved) {
  // 31 days is the full count for December. Unlike the refusal for a second visit, this path does
  // save: the date becomes today while the score and the days stay as they were.
  Known("Ann Caller", "12-20-1995", 9000, 31);
  Visit("xQ");
  const std::string notice = "Your Turns Are All Played For The Month";
  const ScreenCopy shown = CallerScreenAfter(notice);
  EXPECT_EQ(shown.Text(10, 20, 39), notice);
  EXPECT_EQ(shown.At(10, 20).attr, 0x0C);
  EXPECT_THAT(Sent(), HasSubstr("MENU"));
  EXPECT_THAT(Sent(), Not(HasSubstr("TABLE")));
  EXPECT_THAT(ReadFile("player.dat"), HasSubstr("\"Ann Caller\",\"12-21-1995\",9000,31"));
}

TEST_F(EligibilityTest, APlayerOfFebruaryHasTwentyEightDays) {
  SetDate(1996, 2, 20);  // a leap year changes nothing
  // 1996 is a leap year, so a limit of 29 would still let this player in; 28 days played must
  // already count as all of them.
  Known("Ann Caller", "02-19-1996", 9000, 28);
  Visit("xQ");
  EXPECT_THAT(Sent(), HasSubstr("Your Turns Are All Played For The Month"));
}

TEST_F(EligibilityTest, DaysInMonthByMonth) {
  const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    // 2024 is a leap year as well, and February is still expected to have 28 days.
    SetDate(2024, month, 10);
    EXPECT_EQ(DaysInMonth(), days[month - 1]) << month;
  }
}

TEST_F(EligibilityTest, ANewPlayerPlaysOneDayWithoutMakeUpDays) {
  Visit("Dx");
  EXPECT_EQ(Game().table.Count(), 1);
  EXPECT_EQ(Caller1().name, "Ann Caller");
  EXPECT_EQ(Caller1().daysPlayed, 1);
  EXPECT_THAT(Sent(), Not(HasSubstr(kMakeUp)));
  EXPECT_THAT(Sent(), HasSubstr("TABLE"));
  EXPECT_THAT(Sent(), HasSubstr("SCORES"));
  EXPECT_THAT(ReadFile("player.dat"), HasSubstr("\"Ann Caller\",\"12-21-1995\",0,1\r\n"));
}

TEST_F(EligibilityTest, ThePanelShowsTheNameAndTheMonthScore) {
  Known("Ann Caller", "12-20-1995", 1234, 2);
  Visit("Dx");
  const ScreenCopy panel = CallerScreenAfter("TABLE");
  // The sequence moves the cursor to row 5, column 11, where the name field of the panel begins.
  ASSERT_THAT(Sent(), HasSubstr("\x1b[5;11f"));
  const size_t score = Sent().find(" 1234");
  ASSERT_NE(score, std::string::npos);
  ScreenCopy shown;
  // The replay stops right after the five characters of the score, before later output can change
  // the panel. The score starts with the blank of its sign place, so its first digit is in column
  // 20.
  shown.Feed(std::string_view(Sent()).substr(0, score + 5));
  EXPECT_EQ(shown.Text(5, 11, 10), "Ann Caller");
  EXPECT_EQ(shown.At(5, 11).attr, 0x0F);
  EXPECT_EQ(shown.Text(9, 19, 5), " 1234");
  EXPECT_EQ(shown.At(9, 20).attr, 0x0E);
  EXPECT_EQ(panel.Text(1, 1, 5), "TABLE");
}

TEST_F(EligibilityTest, TwoMakeUpDaysArePromptedBeforeTheSecondAndThird) {
  Game().makeupDays = 2;
  // Each D ends a hand and each Y accepts a make-up day: one regular day and two make-up days give
  // three days with two prompts between them. No prompt comes before the first day or after the
  // last.
  Visit("DYDYDx");
  EXPECT_EQ(Count(Sent(), kMakeUp), 2);
  EXPECT_EQ(Caller1().daysPlayed, 3);
  const ScreenCopy prompt = CallerScreenAfter(kMakeUp);
  EXPECT_EQ(prompt.Text(18, 50, 19), kMakeUp);
  EXPECT_EQ(prompt.At(18, 50).attr, 0x0E);
  EXPECT_TRUE(SentClearOf(23));
  EXPECT_THAT(ReadFile("player.dat"), HasSubstr(",0,3\r\n"));
}

TEST_F(EligibilityTest, TheLastDayOfAThirtyDayMonthIsPlayedWithoutAPrompt) {
  SetDate(1996, 4, 10);
  Game().makeupDays = 2;
  // April has 30 days and 29 are played, so this visit reaches the month's limit. Two make-up days
  // are still open, but no day is left to offer them for.
  Known("Ann Caller", "04-09-1996", 5000, 29);
  Visit("Dx");
  EXPECT_EQ(Caller1().daysPlayed, 30);
  EXPECT_THAT(Sent(), Not(HasSubstr(kMakeUp)));
  EXPECT_THAT(ReadFile("player.dat"), HasSubstr("\"Ann Caller\",\"04-10-1996\",5000,30"));
}

TEST_F(EligibilityTest, NoStopsAtEitherPrompt) {
  struct Case {
    float hands;
    float makeup;
    const char* keys;
    const char* prompt;
    float days;
  };
  // In the last row a day has two hands and one make-up day is allowed. The keys play hand one,
  // accept another, play hand two, accept the make-up day and do the same again: four hands, two
  // days. The first row stops after a single hand, and that still counts as a day.
  const Case cases[] = {
      {2, 2, "Dnx", kAnother, 1},  // declining a hand gives up the make-up days too
      {1, 2, "Dnx", kMakeUp, 1},
      {1, 2, "DND", kMakeUp, 1},
      {2, 1, "DYDYDYDx", kAnother, 2},
  };
  for (const Case& c : cases) {
    // A new state also empties the table, so the caller starts each case as a new player and the
    // settings have to be made again.
    Game() = GameState{};
    Game().table.fileDate = "12-01-1995";
    Game().handsPerDay = c.hands;
    Game().makeupDays = c.makeup;
    Sent().clear();
    Visit(c.keys);
    EXPECT_EQ(Caller1().daysPlayed, c.days) << c.keys;
    EXPECT_THAT(Sent(), HasSubstr(c.prompt)) << c.keys;
    // The port is closed and opened again so that the next case starts on a fresh connection.
    SerialClose();
    int answer = 0;
    SerialOpen(1, answer, 0, 0, 0, 3, 0);
  }
}

TEST_F(EligibilityTest, ThePromptsTimeOutIntoAYes) {
  Game().makeupDays = 1;
  link.Type("D");
  // The prompt gives up before this key arrives and counts as a yes, which starts the second day;
  // the key then ends that day's hand. Had the timeout meant no, the count would be 1.
  link.Type("D", machine().Clock() + 100);  // long after the 60 seconds of the prompt
  Visit("");
  EXPECT_EQ(Caller1().daysPlayed, 2);
  EXPECT_EQ(Count(Sent(), kMakeUp), 1);
}

TEST_F(EligibilityTest, NamesAreComparedExactly) {
  // These two differ from the caller's name in letter case and in a trailing blank. Neither may
  // match, so the caller becomes a third record and both rows keep their values.
  Known("ANN CALLER", "12-20-1995", 800, 3);
  Known("Ann Caller ", "12-20-1995", 600, 3);
  Visit("Dx");
  EXPECT_EQ(Game().table.Count(), 3);
  EXPECT_EQ(Caller1().name, "Ann Caller");
  EXPECT_EQ(Caller1().daysPlayed, 1);
  const std::string file = ReadFile("player.dat");
  EXPECT_THAT(file, HasSubstr("\"ANN CALLER\",\"12-20-1995\",800,3"));
  EXPECT_THAT(file, HasSubstr("\"Ann Caller \",\"12-20-1995\",600,3"));
}

TEST_F(EligibilityTest, ANameIsLookedUpAsItIsStored) {
  // Double quotes enclose the names in player.dat, so a name is stored with single quotes in their
  // place. The lookup has to make the same change, or this caller would get a second record on
  // every visit.
  Caller().fullName = "Ann \"Ace\" Caller";
  Known("Ann 'Ace' Caller", "12-20-1995", 800, 3);
  Visit("Dx");
  EXPECT_EQ(Game().table.Count(), 1);
  EXPECT_EQ(Caller1().daysPlayed, 4);
}

TEST_F(EligibilityTest, AVisitCutShortKeepsOnlyTheDate) {
  Known("Ann Caller", "12-20-1995", 500, 3);
  Visit(" ");  // a discard is refused, then no key: the inactivity limit ends the call
  // The date is written before the hand is over, while the points and the day count wait for the
  // end of play. That is why the row shows today beside the old 500 and 3.
  EXPECT_THAT(ReadFile("player.dat"), HasSubstr("\"Ann Caller\",\"12-21-1995\",500,3\r\n"));
}

TEST_F(EligibilityTest, TheEndOfThePlaySavesTheDaysAndPoints) {
  // The deck is in order except that 5 has moved up to second place. The first row is then 1, 5,
  // 2, 3, which puts the three of spades on pile 2 and lets the first discard from pile 1 earn 10
  // points: 500 + 10 = 510.
  WriteDealFile(4, {1,  5,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52});
  Known("Ann Caller", "12-20-1995", 500, 3);
  Visit(" Dx");  // day 4 plays 4.crd: 2S falls to 3S
  EXPECT_EQ(Game().visitPoints, 10);
  EXPECT_THAT(ReadFile("player.dat"), HasSubstr("\"Ann Caller\",\"12-21-1995\",510,4\r\n"));
}

TEST_F(EligibilityTest, ADealThatCannotBeLoadedDoesNotCostTheDay) {
  struct Case {
    bool known;      // a returning caller with three days played, else a new one
    int dealNumber;  // the deal of the caller's day
  };
  // Both kinds of caller matter: the failure must leave a returning player's row as it was, and
  // must not add a row for a new one.
  for (const Case c : {Case{true, 4}, Case{false, 1}}) {
    Game() = GameState{};
    Game().table.fileDate = "12-01-1995";
    Game().handsPerDay = 1;
    Game().makeupDays = 0;
    Known("Bob Other", "12-21-1995", 900, 5);
    if (c.known) Known("Ann Caller", "12-20-1995", 500, 3);
    PutTableOnDisk();
    const std::string before = ReadFile("player.dat");
    const std::string deal = std::to_string(c.dealNumber) + ".crd";
    const std::string content = ReadFile(deal);
    // A deal that cannot be made afresh: a folder stands in its place.
    std::filesystem::remove(deal);
    std::filesystem::create_directory(deal);
    // The log of the first round would otherwise satisfy the check in the second.
    std::filesystem::remove("HINJO.ERR");
    Visit("");
    EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("ERROR #  70  in Line 230 ")) << c.known;
    EXPECT_EQ(ReadFile("player.dat"), before) << c.known;

    // Once the sysop has put the deal back, the caller plays that day after all.
    std::filesystem::remove(deal);
    WriteFile(deal, content);
    // This acts as a new start of the program: the state is emptied and the table comes back from
    // disk through LoadScoreFiles, so the visit below depends on what the failed one left in the
    // file.
    Game() = GameState{};
    Game().table.fileDate = "12-01-1995";
    Game().handsPerDay = 1;
    Game().makeupDays = 0;
    WriteFile("hiscore.dat", "\"Nobody\",0\r\n");
    LoadScoreFiles();
    Sent().clear();
    Visit("Dx");
    // The refusal goes by the saved date. Had the failed visit stored today's date, the caller
    // would be turned away here.
    EXPECT_THAT(Sent(), Not(HasSubstr("Already Played Today"))) << c.known;
    EXPECT_THAT(ReadFile("player.dat"),
                HasSubstr(c.known ? "\"Ann Caller\",\"12-21-1995\",500,4\r\n"
                                  : "\"Ann Caller\",\"12-21-1995\",0,1\r\n"))
        << c.known;
    SerialClose();
    int answer = 0;
    SerialOpen(1, answer, 0, 0, 0, 3, 0);
  }
}

TEST_F(EligibilityTest, ADamagedDealIsMadeAfreshAndTheDayCounts) {
  WriteFile("4.crd", " 1 \r\n 2 \r\n");
  Known("Ann Caller", "12-20-1995", 500, 3);
  Visit("Dx");
  EXPECT_THAT(Sent(), Not(HasSubstr("ERROR")));
  EXPECT_FALSE(std::filesystem::exists("HINJO.ERR"));
  // 303 bytes is the size of a complete deal, so the file with two cards was replaced on disk and
  // not just patched up in memory.
  EXPECT_EQ(std::filesystem::file_size("4.crd"), 303u);
  EXPECT_THAT(ReadFile("player.dat"), HasSubstr("\"Ann Caller\",\"12-21-1995\",500,4\r\n"));
}

TEST_F(EligibilityTest, ALongNameIsCutToThePanelsField) {
  // The change from a to b after 30 letters shows where a cut falls. The panel takes 32
  // characters, so two b are left, and player.dat takes 36, so six are left.
  Caller().fullName = std::string(30, 'a') + std::string(30, 'b');
  Visit("Dx");
  const size_t at = Sent().find("\x1b[5;11f");
  ASSERT_NE(at, std::string::npos);
  ScreenCopy shown;
  shown.Feed(std::string_view(Sent()).substr(0, at + 200));
  EXPECT_EQ(shown.Text(5, 11, 32), std::string(30, 'a') + "bb");
  // Columns 43 to 80 are the rest of the row; a name that was not cut would run on into them.
  EXPECT_EQ(shown.Text(5, 43, 38), std::string(38, ' '));
  EXPECT_THAT(ReadFile("player.dat"),
              HasSubstr("\"" + std::string(30, 'a') + std::string(6, 'b') + "\",\"12-21-1995\""));
}

}  // namespace
