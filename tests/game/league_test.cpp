// The board in a league as the door meets it: league.cfg at the start, the league's deals,
// the scores after each save that never end a visit, the league's top ten and the menu.

#include "game/league.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/file_lock.h"
#include "door/state/program_state.h"
#include "door/visit/exit.h"
#include "game/deck.h"
#include "game/maintenance.h"
#include "game/records.h"
#include "game/score_screen.h"
#include "game/start.h"
#include "game/visit_month_files.h"
#include "league/league_fixture.h"
#include "league/packets.h"
#include "league/signing.h"
#include "league/spool.h"
#include "records_fixture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the door's league play through real files and the fake machine's clock. Whether
// Game().league is set decides the path: with it, member boards deal the same cards, a save also
// writes a score packet, and the top ten and the menu are the league's; without it the board plays
// by itself. JoinLeague sets it from league.cfg, while most tests set it straight from the parsed
// text. The screen tests add a signed table and check what the caller was sent by replaying it
// into a screen copy.
class LeagueTest : public RecordsFixture {
 protected:
  LeagueTest() {
    fs::create_directories(dir / "mail/outbound");
    fs::create_directories(dir / "mail/inbound");
  }
  // The mail folder lies under the test's own directory, so the packets and flow files of a save
  // land where a test can read them or get in their way.
  [[nodiscard]] std::string MemberConfig() const {
    return league_test::MemberConfigText((dir / "mail").string(), "21:1/101", league_test::kKey101);
  }
  // Parses the text directly, so the file's permissions, which JoinLeague checks, play no part
  // where a test just needs a member board.
  void Join() { Game().league = ParseLeagueConfig(MemberConfig()); }
  // The mode is set after the writing, as a new file's mode would otherwise depend on the umask:
  // 0644 is refused because others may read it, 0600 is accepted.
  void WriteConfig(mode_t mode) {
    WriteFile("league.cfg", MemberConfig());
    ::chmod("league.cfg", mode);
  }
  // The files are read by number, so element 0 is 1.crd and set[4] is 5.crd.
  static std::vector<std::string> DealSet(int files) {
    std::vector<std::string> set;
    for (int n = 1; n <= files; ++n) set.push_back(ReadFile(std::to_string(n) + ".crd"));
    return set;
  }
  static std::string LeagueLog() {
    return fs::exists(kLeagueLogFile) ? ReadFile(kLeagueLogFile) : std::string();
  }
};

TEST_F(LeagueTest, TheStartReadsLeagueCfgAndAnUnusableOneLeavesTheVisitOutsideTheLeague) {
  // With no league.cfg the board is simply outside any league: nothing is set and nothing is
  // logged.
  JoinLeague();
  EXPECT_FALSE(InLeague());
  EXPECT_FALSE(fs::exists(kLeagueLogFile));

  WriteConfig(0644);
  double before = machine().Clock();
  JoinLeague();
  EXPECT_FALSE(InLeague());
  const std::string why =
      "league.cfg holds this board's secret key and others may read or write it; make it "
      "private first: chmod g-w,o-rwx league.cfg; the door plays outside the league";
  EXPECT_THAT(LeagueLog(), HasSubstr(why));
  EXPECT_THAT(LeagueLog(), Not(HasSubstr(league_test::kKey101)));
  // The sysop's own log, and the console for two seconds.
  EXPECT_THAT(ReadFile("HINJO.ERR"), HasSubstr("Hinjo: " + why + " ON "));
  // The message is longer than the console's row, which shows its first 79 characters; the logs
  // hold it whole.
  EXPECT_EQ(fake.machine.Console().Screen().Text(22, 1, 79), why.substr(0, 79));
  EXPECT_NEAR(machine().Clock() - before, 1.98, 0.05);

  // A mistyped item; no console beside the door: the logs only, and no wait.
  fs::remove("HINJO.ERR");
  WriteFile("league.cfg", MemberConfig() + "leaguekey=" + league_test::kKey102 + "\n");
  ::chmod("league.cfg", 0600);
  Program().linkWithoutConsole = "stdio";
  before = machine().Clock();
  JoinLeague();
  Program().linkWithoutConsole.clear();
  EXPECT_FALSE(InLeague());
  EXPECT_THAT(ReadFile("HINJO.ERR"),
              HasSubstr("Hinjo: league.cfg line 11: unknown item; the door plays "
                        "outside the league ON "));
  EXPECT_THAT(ReadFile("HINJO.ERR"), Not(HasSubstr(league_test::kKey102)));
  // Compared exactly, since even the shortest pause would have moved the fake clock.
  EXPECT_EQ(machine().Clock(), before);

  WriteConfig(0600);
  // Removed first, so that its absence afterwards shows that a good start writes nothing there.
  fs::remove("HINJO.ERR");
  JoinLeague();
  ASSERT_TRUE(InLeague());
  EXPECT_FALSE(fs::exists("HINJO.ERR"));
  EXPECT_EQ(Game().league->board, "Board 21:1/101");
}

TEST_F(LeagueTest, EveryMemberDealsTheSameSetWhateverItsHandsAndWhenever) {
  Join();
  SetDate(2024, 3, 2);
  // The 31 days of March at 3 hands a day make 93 files; the 5 hands further down make 155.
  Game().handsPerDay = 3;
  GenerateDealSet();
  const std::vector<std::string> first = DealSet(93);
  // The first deal of the league key 00..1f, "Tandral Cup", March 2024, as a ChaCha20 of its
  // own in Python shuffled it.
  EXPECT_EQ(first[0], ReadFile(std::string(TANDRAL_TEST_DATA) + "/league/1.crd"));

  fs::create_directory(dir / "other");
  // A folder of its own, so that the second set is dealt from nothing and cannot pick up files of
  // the first.
  fs::current_path(dir / "other");
  SetDate(2024, 3, 28);
  fake.machine.Advance(12345.678);
  Game().handsPerDay = 5;
  GenerateDealSet();
  std::vector<std::string> other = DealSet(155);
  // Just the common part can be compared: the larger set has to begin with the same 93 deals, so a
  // deal follows from its number and not from the hands per day.
  other.resize(93);
  EXPECT_EQ(other, first);

  // Another month deals another set; outside the league the time of day shuffles.
  SetDate(2024, 4, 1);
  GenerateDealSet();
  EXPECT_NE(ReadFile("1.crd"), first[0]);
  Game().league.reset();
  // Back in March, so that the month cannot be what makes this deal differ from the first.
  SetDate(2024, 3, 2);
  GenerateDealSet();
  EXPECT_NE(ReadFile("1.crd"), first[0]);
}

TEST_F(LeagueTest, ADealMadeAfreshOrCompletedIsTheLeaguesDeal) {
  Join();
  SetDate(2024, 3, 2);
  Game().handsPerDay = 3;
  GenerateDealSet();
  const std::vector<std::string> set = DealSet(93);
  // Days later in the month, on the file's month's deals.
  SetDate(2024, 3, 20);
  Game().table.fileDate = "03-02-2024";
  // Two equal cards and then the end make 5.crd a damaged deal, while 6.crd is missing altogether.
  // At 3 hands a day, day 2 hand 2 is file (2 - 1) * 3 + 2 = 5, and hand 3 is file 6.
  WriteFile("5.crd", " 1 \r\n 1 \r\n");
  fs::remove("6.crd");
  LoadDeal(2, 2);
  LoadDeal(2, 3);
  EXPECT_EQ(ReadFile("5.crd"), set[4]);
  EXPECT_EQ(ReadFile("6.crd"), set[5]);
  fs::remove("90.crd");
  CompleteDealSet();
  EXPECT_EQ(DealSet(93), set);
  EXPECT_FALSE(fs::exists("HINJO.ERR"));
}

TEST_F(LeagueTest, EachSaveSendsTheScoresAndAFailureIsOnlyALogLine) {
  Join();
  WriteFile("player.dat", "12-01-1995\r\n 1 \r\n\"Ann\",\"12-20-1995\",500,3\r\n");
  ReadPlayerHeader();
  SavePlayerFile();
  const std::vector<std::string> out = [] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kOutFolder)) {
      names.push_back(entry.path().string());
    }
    return names;
  }();
  ASSERT_EQ(out.size(), 1U);
  const ScorePacket packet = ReadScorePacket(ReadFile(out[0]));
  EXPECT_EQ(packet.month, (Month{1995, 12}));
  EXPECT_EQ(packet.players, (std::vector<PlayerScore>{{"Ann", 500, 3}}));
  // The flow file is named after the hub's net and node in hexadecimal: 21:1/100 gives 0001 and
  // 0064. The caret before the path tells the mailer to delete the packet once it is sent.
  EXPECT_THAT(ReadFile((dir / "mail/outbound/00010064.flo").string()),
              HasSubstr("^" + fs::absolute(out[0]).lexically_normal().string()));

  // Another program keeps the league's files: half a second on the machine's clock, then on.
  std::optional<FileLock> other = FileLock::TryTake(kLeagueLockFile);
  const double before = machine().Clock();
  SavePlayerFile();
  EXPECT_LE(machine().Clock() - before, 0.6);
  EXPECT_GE(machine().Clock() - before, 0.5);
  EXPECT_THAT(LeagueLog(), HasSubstr("the scores wait for the next save: another program keeps"));
  // A caller who goes meanwhile ends that wait there; the save is made, the scores wait.
  fs::remove(kLeagueLogFile);
  // The hang-up falls inside the half second that the wait would otherwise last, so the clock must
  // stop at 0.2 seconds.
  const double goneAt = machine().Clock() + 0.2;
  machine().SignalHangup(goneAt);
  SavePlayerFile();
  EXPECT_NEAR(machine().Clock(), goneAt, 0.001);
  EXPECT_THAT(LeagueLog(), HasSubstr("the scores wait for the next save: another program keeps"));
  // Moves the hang-up far beyond the test, or the last save would still run with a caller who has
  // gone.
  machine().SignalHangup(1e9);
  other.reset();

  // An outbound that cannot be written.
  fs::remove_all(dir / "mail/outbound");
  // A plain file in the folder's place makes the creation fail whatever rights the test runs with.
  WriteFile((dir / "mail/outbound").string(), "");
  SavePlayerFile();
  EXPECT_THAT(LeagueLog(),
              HasSubstr("the scores wait for the next save: cannot make the outbound"));
  EXPECT_FALSE(fs::exists("HINJO.ERR"));
  EXPECT_EQ(ReadFile("player.dat"), "12-01-1995\r\n 1 \r\n\"Ann\",\"12-20-1995\",500,3\r\n");
}

TEST_F(LeagueTest, TheScoresSentAreThoseOfPlayerDatOnceTheLeaguesFilesAreHeld) {
  Join();
  WriteFile("player.dat", "12-01-1995\r\n 1 \r\n\"Ann\",\"12-20-1995\",500,3\r\n");
  ReadPlayerHeader();
  // Another node saved after this one and before this one's scores went out: its file is sent.
  WriteFile("player.dat",
            "12-01-1995\r\n 2 \r\n\"Ann\",\"12-20-1995\",500,3\r\n\"Bo\",\"12-21-1995\",700,1\r\n");
  SendLeagueScores();
  // The empty braces are the end iterator, so the vector takes the whole folder.
  const std::vector<fs::directory_entry> out{fs::directory_iterator(kOutFolder), {}};
  ASSERT_EQ(out.size(), 1U);
  // Bo stands second in the file but comes first here: the packet's players read back with the
  // highest score first.
  EXPECT_EQ(ReadScorePacket(ReadFile(out[0].path().string())).players,
            (std::vector<PlayerScore>{{"Bo", 700, 1}, {"Ann", 500, 3}}));
}

// A member board in March 2024, the month of the table that HeldTable stores. The screen file puts
// its text at row 1, column 30, so a test can tell that it was shown.
class LeagueScreenTest : public LeagueTest {
 protected:
  LeagueScreenTest() {
    Join();
    WriteFile("lscore.ans", "\x1b[2J\x1b[1;30HThe league\r\n");
    RemoteCaller();
    SetDate(2024, 3, 20);
  }
  // Stores a table signed with the hub's key, as if it had come in. Entry i is Player i + 1 with
  // 5000 - 100 * i points, so the tenth has 4100. At least three entries are needed, as the second
  // and third are then given texts one character too long for their columns.
  void HeldTable(size_t entries) {
    LeagueTable table;
    table.league = "Tandral Cup";
    table.hub = *ParseAddress("21:1/100");
    table.month = {2024, 3};
    table.sequence = 7;
    table.recipient = *ParseAddress("21:1/101");
    for (size_t i = 0; i < entries; ++i) {
      table.entries.push_back({"Player " + std::to_string(i + 1), "Board " + std::to_string(i),
                               *ParseAddress("21:1/101"), 5000 - 100 * static_cast<int>(i),
                               static_cast<int>(i % 31) + 1});
    }
    table.entries[1].name = "Twenty-One Characters";
    table.entries[2].board = "A Board Named With 25 Chr";
    fs::create_directories(kTablesFolder);
    ReplaceFile(TablePath({2024, 3}),
                LeagueTableText(table, league_test::Signer(league_test::kKeyHub)));
  }
  // The key is queued beforehand, because the screen waits for one. What was sent from the call up
  // to the prompt goes into a fresh copy, so nothing of an earlier showing remains in it.
  void Show() {
    fake.machine.AddKey(' ');
    const size_t before = Sent().size();
    ShowLeagueScores();
    const size_t at = Sent().find("- Any Key -", before);
    ASSERT_NE(at, std::string::npos);
    shown = ScreenCopy();
    shown.Feed(std::string_view(Sent()).substr(before, at - before));
  }
  std::string Row(int row) { return shown.Text(row, 1, 80); }
  // The low four bits of the attribute are the text colour; background and blinking are masked
  // off.
  int Fg(int row, int col) { return shown.At(row, col).attr & 0x0f; }
  ScreenCopy shown;
};

TEST_F(LeagueScreenTest, TheLeaguesTopTenWithTheirBoards) {
  HeldTable(12);
  Show();
  EXPECT_EQ(shown.Text(1, 30, 10), "The league");
  const std::string title = "Tandral Cup - March 2024";
  // Centred on 80 columns: the title has 24 characters and (80 - 24) / 2 is 28. The bare name in
  // the next test has 11 and starts at 34.
  EXPECT_EQ(shown.Text(6, 28, 24), title);
  EXPECT_EQ(Fg(6, 28), 14);
  EXPECT_EQ(Row(10), std::string(6, ' ') + "Player 1" + std::string(14, ' ') + "Board 0" +
                         std::string(19, ' ') + " 1" + std::string(4, ' ') + " 5000" +
                         std::string(15, ' '));
  // The name column is 22 wide and shows at most 18 characters, so the 21 of this name lose three;
  // a board's name is cut to 24 in a column of 26.
  EXPECT_EQ(shown.Text(11, 7, 22), "Twenty-One Charact    ");
  EXPECT_EQ(shown.Text(12, 29, 26), "A Board Named With 25 Ch  ");
  EXPECT_EQ(shown.Text(19, 7, 9), "Player 10");
  EXPECT_EQ(shown.Text(19, 55, 3), " 10");
  EXPECT_EQ(shown.Text(19, 61, 5), " 4100");
  EXPECT_THAT(Sent(), Not(HasSubstr("Player 11")));
  EXPECT_EQ(Fg(10, 7), 11);
  EXPECT_EQ(Fg(10, 29), 13);
  EXPECT_EQ(Fg(10, 56), 10);
  EXPECT_EQ(Fg(10, 62), 14);
}

TEST_F(LeagueScreenTest, BeforeTheFirstTableOnlyTheLeaguesName) {
  Show();
  EXPECT_EQ(shown.Text(6, 34, 11), "Tandral Cup");
  EXPECT_EQ(shown.Text(10, 7, 38), "The league's table has not come in yet");
  fs::create_directories(kTablesFolder);
  WriteFile(TablePath({2024, 3}), "TANDRAL-TABLE 2\r\ndamaged\r\n");
  Show();
  EXPECT_EQ(shown.Text(10, 7, 38), "The league's table has not come in yet");
  // One the hub did not sign is as none.
  HeldTable(3);
  const std::string table = ReadFile(TablePath({2024, 3}));
  // Takes off the line end and the two characters before it and puts zeros there, which leaves a
  // table that is whole in form but no longer matches its signature.
  WriteFile(TablePath({2024, 3}), table.substr(0, table.size() - 4) + "00\r\n");
  Show();
  EXPECT_EQ(shown.Text(10, 7, 38), "The league's table has not come in yet");
  // Last month's table is not this month's.
  HeldTable(3);
  SetDate(2024, 4, 1);
  Show();
  EXPECT_EQ(shown.Text(10, 7, 38), "The league's table has not come in yet");
}

TEST_F(LeagueScreenTest, ALeagueBoardsMenuOffersTheLeaguesTopTen) {
  WriteFile("menu.ans", "THE MENU\r\n");
  WriteFile("lmenu.ans", "THE LEAGUE MENU\r\n");
  HeldTable(3);
  // Each key after the menu's flush of the keys typed ahead.
  link.Type("l", machine().Clock() + 1);
  // This key answers the prompt under the top ten; without it the q would be taken there and the
  // menu would get none.
  link.Type("x", machine().Clock() + 2);
  link.Type("q", machine().Clock() + 3);
  RunDoorProgram([] { MainMenu(); });
  EXPECT_THAT(Sent(), HasSubstr("THE LEAGUE MENU"));
  // The two menu texts are chosen so that neither contains the other, which lets this line prove
  // that menu.ans was not sent.
  EXPECT_THAT(Sent(), Not(HasSubstr("THE MENU")));
  EXPECT_THAT(Sent(), HasSubstr("Tandral Cup - March 2024"));
  EXPECT_THAT(Sent(), HasSubstr("Returning To"));
}

TEST_F(LeagueScreenTest, OutsideALeagueTheMenuIsTheBoardsAndLeavesLAlone) {
  WriteFile("menu.ans", "THE MENU\r\n");
  WriteFile("lmenu.ans", "THE LEAGUE MENU\r\n");
  HeldTable(3);
  // The table stays on disk, so its absence from the screen is due to the board having left the
  // league.
  Game().league.reset();
  link.Type("l", machine().Clock() + 1);
  link.Type("q", machine().Clock() + 2);
  RunDoorProgram([] { MainMenu(); });
  EXPECT_THAT(Sent(), HasSubstr("THE MENU"));
  EXPECT_THAT(Sent(), Not(HasSubstr("LEAGUE")));
  EXPECT_THAT(Sent(), Not(HasSubstr("Tandral Cup")));
  EXPECT_THAT(Sent(), HasSubstr("Returning To"));
}

}  // namespace
