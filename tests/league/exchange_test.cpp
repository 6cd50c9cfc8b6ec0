// The league's runs on three boards in one directory, the mailer played by Carry: scores out,
// the hub's tables back, each month kept whole, a newer packet replacing an unsent one, a busy
// mailer, every file that the hub or a member refuses, forgers, replays and a new key of a member
// and of the hub.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/work_dir.h"
#include "league/failure.h"
#include "league/hub.h"
#include "league/member.h"
#include "league/reader_record.h"
#include "league/spool.h"
#include "league_fixture.h"

namespace fs = std::filesystem;

namespace {

using league_test::Address;
using league_test::AtBoard;
using league_test::Board;
using league_test::Carry;
using league_test::FilesIn;

// Runs a whole league in temporary directories: a hub and its members, each with its own
// configuration and files. Scores go out with SendScores as a signed packet, Carry moves it to the
// hub's inbound, RunHub checks the packets and writes a signed table for each member, and after
// another Carry TossTables checks and stores it. The steps depend on that order, and what they
// share lies in files: packets held, tables by month, the record of sequences taken, and the log.
// The tests then disturb this path with busy nodes, failed writes, forged or old files and changed
// keys. The clock stands at noon on 15 March 2024 unless a test says otherwise.
std::time_t MidMarch2024() {
  return league_test::LocalTime(2024, 3, 15, 12);
}

bool NoWait() {
  return false;
}

// The month defaults to that of the fixed clock, so a test names one only when a board is ahead or
// behind.
BoardScores Scores(std::vector<PlayerScore> players, Month month = {2024, 3}) {
  return {month, std::move(players)};
}

// Two members, 21:1/101 and 21:1/102, and the hub 21:1/100 that lists them. The directories are
// made anew for each test, while the configurations are plain values that a test may change
// between runs to stand for an edited league.cfg.
class LeagueExchange : public ::testing::Test {
 protected:
  LeagueExchange()
      : hub_(league_test::MakeBoard(work_.path / "hub",
                                    league_test::HubConfigText((work_.path / "hub").string()))),
        m1_(league_test::MakeBoard(
            work_.path / "m1", league_test::MemberConfigText((work_.path / "m1").string(),
                                                             "21:1/101", league_test::kKey101))),
        m2_(league_test::MakeBoard(
            work_.path / "m2", league_test::MemberConfigText((work_.path / "m2").string(),
                                                             "21:1/102", league_test::kKey102))) {}

  // The scores come from a callback instead of a player.dat. It moves the players out, so it can
  // hand them over once. AtBoard makes the board's directory the current one, because the league
  // code uses relative paths.
  static SendOutcome Send(const Board& board, std::vector<PlayerScore> players) {
    return AtBoard(board, [&] {
      return SendScores(
          board.config, [&] { return Scores(std::move(players)); }, MidMarch2024(), NoWait);
    });
  }
  HubOutcome Hub() {
    return AtBoard(hub_, [&] { return RunHub(hub_.config, now_, NoWait); });
  }
  static TossOutcome Toss(const Board& board) {
    return AtBoard(board, [&] { return TossTables(board.config, MidMarch2024(), NoWait); });
  }
  // Reads the table the board itself has stored for that month; the result is empty when it has
  // none.
  static std::optional<LeagueTable> Held(const Board& board, Month month = {2024, 3}) {
    return AtBoard(board, [&] { return ReadMonthTable(board.config, month); });
  }
  static std::string In(const Board& board, const std::string& name) {
    return board.root + "/" + name;
  }
  static std::string LastLogLine(const Board& board) {
    const std::vector<std::string> lines = SplitLines(ReadTestFile(In(board, kLeagueLogFile)));
    // Past "MM-DD-YYYY HH:MM:SS +HHMM ".
    return lines.empty() ? "" : lines.back().substr(26);
  }
  // One round: both members' scores to the hub, its tables back and taken in.
  void Round() {
    // Both packets reach the hub before it runs, so one run makes one table with the two boards in
    // it. A member with nothing to send may still be carried; the round then brings it whatever
    // the hub has written.
    Carry(m1_, hub_);
    Carry(m2_, hub_);
    Hub();
    Carry(hub_, m1_);
    Carry(hub_, m2_);
    Toss(m1_);
    Toss(m2_);
  }

  // Members are built in the order they are declared, and the three boards take their paths from
  // work_, so it has to stay above them.
  ScopedWorkDir work_;
  // Used by Hub; Send and Toss are static and ask MidMarch2024 themselves, so changing this moves
  // the hub's clock alone.
  std::time_t now_ = MidMarch2024();
  Board hub_;
  Board m1_;
  Board m2_;
};

TEST_F(LeagueExchange, ScoresGoToTheHubAndTheSameTableComesToEveryMember) {
  // Stands for the game's own file. It is compared at the end, as no step of the exchange may
  // touch it.
  WriteTestFile(In(m1_, "player.dat"), "the member's own file\r\n");
  const SendOutcome sent = Send(m1_, {{"Ann", 1250, 3}, {"Bo", 40, 1}});
  EXPECT_TRUE(sent.written);
  EXPECT_EQ(sent.outbound, OutboundState::kAttached);
  const std::string packet = FileNameFor(Address("21:1/101"), sent.sequence, kPacketExtension);
  EXPECT_EQ(FilesIn(In(m1_, kOutFolder)), std::vector<std::string>{packet});
  // The flow file is named after the hub's net and node as four hexadecimal digits each: net 1 is
  // 0001 and node 100 is 0064. The ^ before the path tells the mailer to delete the packet once it
  // is sent.
  EXPECT_EQ(ReadTestFile(In(m1_, "outbound/00010064.flo")),
            "^" + In(m1_, kOutFolder) + "/" + packet + "\n");
  Send(m2_, {{"Cy", 600, 2}});

  EXPECT_EQ(Carry(m1_, hub_), 1);
  EXPECT_EQ(Carry(m2_, hub_), 1);
  const HubOutcome hub = Hub();
  EXPECT_EQ(hub.taken, 2);
  EXPECT_EQ(hub.refused, 0);
  EXPECT_EQ(hub.sent, 2);
  EXPECT_EQ(FilesIn(hub_.config.inbound), std::vector<std::string>{});
  EXPECT_EQ(Carry(hub_, m1_), 1);
  EXPECT_EQ(Carry(hub_, m2_), 1);
  EXPECT_EQ(Toss(m1_).taken, 1);
  EXPECT_EQ(Toss(m2_).taken, 1);

  // Players of different boards are ranked together by score. The board names are those on the
  // hub's member lines, not the `board` item in the member's own file.
  const std::vector<TableEntry> standing = {{"Ann", "The Card Table", Address("21:1/101"), 1250, 3},
                                            {"Cy", "Night Owl BBS", Address("21:1/102"), 600, 2},
                                            {"Bo", "The Card Table", Address("21:1/101"), 40, 1}};
  for (const Board* board : {&hub_, &m1_, &m2_}) {
    const std::optional<LeagueTable> table = Held(*board);
    ASSERT_TRUE(table) << board->root;
    EXPECT_EQ(table->entries, standing) << board->root;
    EXPECT_EQ(table->month, (Month{2024, 3}));
    // The entries are the same everywhere, but each copy is addressed to the board that holds it,
    // the hub's own copy included.
    EXPECT_EQ(table->recipient, board->config.address);
  }
  const std::string m1Table = ReadTestFile(In(m1_, TablePath({2024, 3})));
  // The stored file still carries the hub's signature, so it can be checked again later without
  // the hub.
  EXPECT_TRUE(FileSignatureVerifies(m1Table, league_test::Signer(league_test::kKeyHub).publicKey));
  EXPECT_EQ(Held(m1_)->packets.size(), 2U) << "each board's own signed packet with it";
  EXPECT_EQ(ReadTestFile(In(m1_, "player.dat")), "the member's own file\r\n");
  EXPECT_EQ(LastLogLine(m1_), "took the league table of 03-2024 (sequence " +
                                  std::to_string(Held(m1_)->sequence) + ", 3 players)");

  // Nothing new: no new table goes out.
  const HubOutcome again = Hub();
  EXPECT_EQ(again.sent, 0);
  // Each member has its own folder under the hub's outgoing one, named after its address with
  // dashes and a final 0 for no point.
  for (const char* member : {"21-1-101-0", "21-1-102-0"}) {
    EXPECT_EQ(FilesIn(In(hub_, kOutFolder) + "/" + member), std::vector<std::string>{});
  }
}

TEST(LeagueCodes, TwoMembersWhoseCodesAreTheSameEachGetTheirOwnTable) {
  const ScopedWorkDir work;
  // The test is worth something only while these two addresses share a short code; should
  // ShortCode change, another pair has to be found.
  ASSERT_EQ(ShortCode("2:5020/2182"), ShortCode("2:5020/3110"));
  // Moves a ready-made configuration to other addresses. The search goes on from the place just
  // replaced, and no new address contains the one it replaces, so the loop ends.
  const auto inZone2 = [](std::string text) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"21:1/100", "2:5020/100"},
                                   {"21:1/101", "2:5020/2182"},
                                   {"21:1/102", "2:5020/3110"}}) {
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
      }
    }
    return text;
  };
  const fs::path top = work.path;
  const Board hub = league_test::MakeBoard(
      top / "hub", inZone2(league_test::HubConfigText((top / "hub").string())));
  const Board a = league_test::MakeBoard(
      top / "a", inZone2(league_test::MemberConfigText((top / "a").string(), "21:1/101",
                                                       league_test::kKey101)));
  const Board b = league_test::MakeBoard(
      top / "b", inZone2(league_test::MemberConfigText((top / "b").string(), "21:1/102",
                                                       league_test::kKey102)));
  const std::time_t now = MidMarch2024();
  // A second apart, or the packets' names would be the same too.
  std::time_t sent = now;
  for (const Board* member : {&a, &b}) {
    AtBoard(*member, [&] {
      SendScores(
          member->config,
          [&] {
            return Scores({{member->config.board, 5, 1}});
          },
          ++sent, NoWait);
    });
    Carry(*member, hub);
  }
  // league/out made group-writable for a mailer of another user: so are the members' folders.
  const fs::path out = top / "hub" / kOutFolder;
  fs::create_directories(out);
  // Group write and the set-group-ID bit together let a mailer of another user in the same group
  // handle files made later in these folders.
  const fs::perms shared = fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid;
  fs::permissions(out, shared);
  // Two runs, the second after a busy session with b: each table still waits for its member.
  const std::string bBusy = hub.root + "/outbound/139c0c26.bsy";
  WriteTestFile(bBusy, "1\n");
  EXPECT_EQ(AtBoard(hub, [&] { return RunHub(hub.config, now, NoWait); }).waiting, 1);
  fs::remove(bBusy);
  // The second run has to attach b's table without disturbing a's, even though both tables are
  // filed under the same short code.
  EXPECT_EQ(AtBoard(hub, [&] { return RunHub(hub.config, now, NoWait); }).waiting, 0);
  // The member's folder was made by the hub's run and must have taken over the rights of the
  // folder above it.
  EXPECT_EQ(fs::status(out / "2-5020-2182-0").permissions(), shared);
  for (const Board* member : {&a, &b}) {
    EXPECT_EQ(Carry(hub, *member), 1) << member->root;
    const TossOutcome toss =
        AtBoard(*member, [&] { return TossTables(member->config, now, NoWait); });
    EXPECT_EQ(toss.taken, 1) << member->root;
    // A table addressed to the other member would be refused, so a zero here shows that the two
    // were not mixed up.
    EXPECT_EQ(toss.refused, 0) << member->root;
    const std::optional<LeagueTable> held = AtBoard(*member, [&] {
      return ReadMonthTable(member->config, {2024, 3});
    });
    ASSERT_TRUE(held) << member->root;
    EXPECT_EQ(held->recipient, member->config.address);
    EXPECT_EQ(held->entries.size(), 2U);
  }
}

TEST_F(LeagueExchange, ATableThatCouldNotBeWrittenForEveryMemberIsWrittenAgainForAll) {
  Send(m1_, {{"Ann", 100, 1}});
  Send(m2_, {{"Cy", 90, 1}});
  Round();
  // The state before the failing run, to be compared after it.
  const std::string before = ReadTestFile(In(hub_, TablePath({2024, 3})));
  Send(m1_, {{"Ann", 200, 2}});
  Carry(m1_, hub_);
  // The second member's folder cannot be made: the run fails after the first member's table.
  const std::string blocked = In(hub_, kOutFolder) + "/21-1-102-0";
  // A plain file under the folder's name stops the hub from making the folder there.
  fs::remove_all(blocked);
  WriteTestFile(blocked, "");
  EXPECT_THROW(Hub(), LeagueFailure);
  // The hub compares with its own copy to decide whether a table is new. Were that copy stored
  // first, the next run would see no change and the second member would not get the new scores.
  EXPECT_EQ(ReadTestFile(In(hub_, TablePath({2024, 3}))), before) << "the hub's own copy is last";
  fs::remove(blocked);
  // Both members get a table, although the first one's had been written before the failure.
  EXPECT_EQ(Hub().sent, 2);
  Carry(hub_, m1_);
  Carry(hub_, m2_);
  EXPECT_EQ(Toss(m1_).taken, 1);
  EXPECT_EQ(Toss(m2_).taken, 1);
  for (const Board* board : {&hub_, &m1_, &m2_}) {
    EXPECT_EQ(Held(*board)->entries[0].score, 200) << board->root;
  }
}

TEST_F(LeagueExchange, AMemberNewlyListedGetsTheTableAndEveryMemberItsNewList) {
  const LeagueMember second = hub_.config.members[1];
  // For now the hub does not know the second member, so the round below sends it nothing.
  hub_.config.members.pop_back();
  Send(m1_, {{"Ann", 100, 1}});
  Round();
  EXPECT_FALSE(Held(m2_));
  hub_.config.members.push_back(second);
  // The table's list of members changed: every member hears of the new one.
  const HubOutcome outcome = Hub();
  // No new packet has come in; the longer list of members alone makes the table a new one.
  EXPECT_EQ(outcome.sent, 2);
  EXPECT_EQ(Carry(hub_, m1_), 1);
  EXPECT_EQ(Carry(hub_, m2_), 1);
  EXPECT_EQ(Toss(m1_).taken, 1);
  EXPECT_EQ(Toss(m2_).taken, 1);
  EXPECT_EQ(Held(m2_)->entries, Held(m1_)->entries);
  EXPECT_EQ(Held(m1_)->members.size(), 2U);
  EXPECT_EQ(Hub().sent, 0) << "once";
}

TEST_F(LeagueExchange, ANewerPacketReplacesAnUnsentOneOnTheSameLine) {
  const SendOutcome first = Send(m1_, {{"Ann", 10, 1}});
  const SendOutcome second = Send(m1_, {{"Ann", 20, 1}});
  // Both sends run at the same fixed time, so the sequence must go up by itself and not rest on
  // the clock alone.
  EXPECT_GT(second.sequence, first.sequence);
  const std::string newest = FileNameFor(Address("21:1/101"), second.sequence, kPacketExtension);
  // The unsent packet is deleted, and the flow file below holds a single line for the newer one
  // instead of two.
  EXPECT_EQ(FilesIn(In(m1_, kOutFolder)), std::vector<std::string>{newest});
  EXPECT_EQ(ReadTestFile(In(m1_, "outbound/00010064.flo")),
            "^" + In(m1_, kOutFolder) + "/" + newest + "\n");
  Round();
  EXPECT_EQ(Held(m1_)->entries[0].score, 20);
}

TEST_F(LeagueExchange, ABusyMailerOnlyDelays) {
  const std::string busy = In(m1_, "outbound/00010064.bsy");
  // The node is now marked as in use, and its flow file must not be touched until the mark is
  // gone.
  WriteTestFile(busy, "1\n");
  EXPECT_EQ(Send(m1_, {{"Ann", 10, 1}}).outbound, OutboundState::kBusy);
  const SendOutcome later = Send(m1_, {{"Ann", 30, 2}});
  EXPECT_FALSE(fs::exists(In(m1_, "outbound/00010064.flo")));
  // Both packets stay while the node is busy, since the flow file cannot be looked at to learn
  // what was already sent.
  EXPECT_EQ(FilesIn(In(m1_, kOutFolder)).size(), 2U);
  EXPECT_EQ(LastLogLine(m1_).substr(LastLogLine(m1_).find("; ")),
            "; the mailer is busy with the node, attached later");
  fs::remove(busy);
  Toss(m1_);  // the next run of any kind attaches what waited, the newest only
  const std::string newest = FileNameFor(Address("21:1/101"), later.sequence, kPacketExtension);
  EXPECT_EQ(FilesIn(In(m1_, kOutFolder)), std::vector<std::string>{newest});
  EXPECT_EQ(ReadTestFile(In(m1_, "outbound/00010064.flo")),
            "^" + In(m1_, kOutFolder) + "/" + newest + "\n");

  // The hub's table to a member in a session waits the same way.
  Send(m2_, {{"Cy", 5, 1}});
  Carry(m1_, hub_);
  Carry(m2_, hub_);
  const std::string m2Busy = In(hub_, "outbound/00010066.bsy");
  WriteTestFile(m2Busy, "1\n");
  const HubOutcome waiting = Hub();
  // `sent` counts the tables written, including the one that could not be attached; `waiting`
  // counts the latter.
  EXPECT_EQ(waiting.sent, 2);
  EXPECT_EQ(waiting.waiting, 1);
  // One busy member does not hold up the other: node 101 (0065) has its flow file, node 102 (0066)
  // has none yet.
  EXPECT_TRUE(fs::exists(In(hub_, "outbound/00010065.flo")));
  EXPECT_FALSE(fs::exists(In(hub_, "outbound/00010066.flo")));
  fs::remove(m2Busy);
  // This run has no new scores to work on and still attaches the table left over from the last
  // one.
  EXPECT_EQ(Hub().waiting, 0);
  Carry(hub_, m2_);
  Toss(m2_);
  EXPECT_EQ(Held(m2_)->entries.size(), 2U);
}

TEST_F(LeagueExchange, AHubThatPlaysSendsItsOwnScoresStraightToItself) {
  // The extra member line with the hub's own address and key is what makes it a playing hub.
  Board playing = league_test::MakeBoard(
      work_.path / "playing", league_test::HubConfigText((work_.path / "playing").string()) +
                                  "member 21:1/100 " +
                                  league_test::PublicHex(league_test::kKeyHub) + " The Hub\n");
  AtBoard(playing, [&] {
    SendScores(
        playing.config,
        [] {
          return Scores({{"Hal", 70, 1}});
        },
        now_, NoWait);
  });
  // The packet is put straight into the hub's own inbound folder, so no Carry is needed before the
  // run.
  EXPECT_EQ(FilesIn(playing.config.inbound).size(), 1U);
  const HubOutcome outcome = AtBoard(playing, [&] { return RunHub(playing.config, now_, NoWait); });
  EXPECT_EQ(outcome.taken, 1);
  // Three boards are listed, but tables go out to the two others; the hub reads its own copy.
  EXPECT_EQ(outcome.sent, 2) << "no table to itself through the mailer";
  EXPECT_EQ(Held(playing)->entries[0].board, "The Hub");
}

// A packet as a board would send it, signed with the key of the seed `key`.
std::string PacketText(const char* sender, const std::string& key, std::uint64_t sequence,
                       const char* league = "Tandral Cup", Month month = {2024, 3}) {
  // Sender and signing key are chosen apart, so a packet can claim one board and be signed by
  // another. Eve's score would lead any table, so a forged packet that slipped through would
  // change the files compared below.
  return ScorePacketText({league, Address(sender), month, sequence, {{"Eve", 9999999, 31}}, {}, ""},
                         league_test::Signer(key));
}

// The same text with its key line saying `key` instead: the signature is then not its.
std::string WithKeyLine(std::string text, const std::string& from, const std::string& key) {
  const std::string was = league_test::PublicHex(from);
  // Both keys have 64 digits, so the length stays the same and the key alone no longer fits the
  // signature.
  text.replace(text.find(was), was.size(), league_test::PublicHex(key));
  return text;
}

TEST_F(LeagueExchange, TheHubRefusesAndKeepsWhatItHeld) {
  const SendOutcome genuine = Send(m1_, {{"Ann", 100, 1}});
  // Copied before the round, because the packet leaves the member's folder when it is carried.
  const std::string genuineText =
      ReadTestFile(In(m1_, kOutFolder) + "/" + FilesIn(In(m1_, kOutFolder))[0]);
  Round();
  const std::string held = ReadTestFile(In(hub_, "league/held/21-1-101-0-202403.tsp"));
  const std::string table = ReadTestFile(In(hub_, TablePath({2024, 3})));
  // Well above the sequence already taken, so a case using it is refused for its own fault and not
  // for being old.
  const std::uint64_t next = genuine.sequence + 10;
  // Valid in every respect. The damaged texts below are cut from it, and it is sent whole at the
  // end.
  const std::string good = PacketText("21:1/101", league_test::kKey101, next);
  struct Case {
    std::string text;
    std::string why;
  };
  // `why` is how the log's reason must begin. January 2024 and March 2025 are refused at a clock
  // in March 2024, while a later test has February and April accepted. A sequence equal to the
  // last one is refused as well as a lower one, and the row for 02-2024 shows that a different
  // month does not excuse a lower number.
  const std::vector<Case> cases = {
      {PacketText("21:1/102", league_test::kKey101, next),
       "signed with a key that is not the board's 21:1/102"},
      {PacketText("21:1/101", league_test::kLeagueKey, next),
       "signed with a key that is not the board's 21:1/101"},
      // One who holds the hub's files knows the member's public key only.
      {WithKeyLine(PacketText("21:1/101", league_test::kKeyHub, next), league_test::kKeyHub,
                   league_test::kKey101),
       "its signature does not verify"},
      {PacketText("21:1/109", league_test::kKey101, next), "from 21:1/109, which is not a member"},
      {PacketText("21:1/101", league_test::kKey101, next, "Other Cup"), "of another league"},
      {PacketText("21:1/101", league_test::kKey101, next, "Tandral Cup", {2024, 1}),
       "of another month, 01-2024"},
      {PacketText("21:1/101", league_test::kKey101, next, "Tandral Cup", {2025, 3}),
       "of another month, 03-2025"},
      {genuineText, "not newer than what was taken of 21:1/101 (sequence " +
                        std::to_string(genuine.sequence) + ", taken " +
                        std::to_string(genuine.sequence) + ")"},
      {PacketText("21:1/101", league_test::kKey101, genuine.sequence - 1),
       "not newer than what was taken of 21:1/101"},
      {PacketText("21:1/101", league_test::kKey101, genuine.sequence - 1, "Tandral Cup", {2024, 2}),
       "not newer than what was taken of 21:1/101"},
      {good.substr(0, good.size() - 30), "truncated: it does not end with a line"},
      {good.substr(0, good.find("Eve")), "truncated: "},
      {std::string(kMaxPacketBytes + 1, 'x'), "too big"},
      {"TANDRAL-TABLE 1\r\n" + good.substr(good.find("\r\n") + 2), "malformed: its first line"},
      {"TANDRAL-SCORES 1\r\n" + good.substr(good.find("\r\n") + 2),
       "of another form, TANDRAL-SCORES 1: this league reads form 2"},
  };
  // Refused files are set aside and not deleted. They all arrive as zzzz0001.tsp, yet the count
  // must grow by one each time, so a later one may not overwrite an earlier one.
  size_t aside = FilesIn(In(hub_, kBadFolder)).size();
  for (const auto& c : cases) {
    WriteTestFile(In(hub_, "inbound/zzzz0001.tsp"), c.text);
    const HubOutcome outcome = Hub();
    EXPECT_EQ(outcome.refused, 1) << c.why;
    EXPECT_EQ(outcome.taken, 0) << c.why;
    // A refused packet changes nothing in the standing, so no new table goes out.
    EXPECT_EQ(outcome.sent, 0) << c.why;
    EXPECT_EQ(FilesIn(hub_.config.inbound), std::vector<std::string>{}) << c.why;
    EXPECT_EQ(FilesIn(In(hub_, kBadFolder)).size(), ++aside) << c.why;
    const std::string said = LastLogLine(hub_);
    EXPECT_EQ(said.rfind("refused zzzz0001.tsp: " + c.why, 0), 0U) << said;
    EXPECT_EQ(ReadTestFile(In(hub_, "league/held/21-1-101-0-202403.tsp")), held) << c.why;
    EXPECT_EQ(ReadTestFile(In(hub_, TablePath({2024, 3}))), table) << c.why;
  }
  WriteTestFile(In(hub_, "inbound/zzzz0001.tsp"), good);
  // Succeeds only if the refusals above left the sequence recorded for 21:1/101 alone; had a
  // refused packet's number been noted, this one would no longer count as newer.
  EXPECT_EQ(Hub().taken, 1) << "the good one after all";
}

TEST_F(LeagueExchange, TwoPacketsOfOneBoardThatCameTogetherAreTakenInTurn) {
  Send(m1_, {{"Ann", 1, 1}});
  // Carried between the two sends, or the second packet would replace the first while it was still
  // unsent.
  Carry(m1_, hub_);
  const SendOutcome second = Send(m1_, {{"Ann", 2, 1}});
  Carry(m1_, hub_);
  // Names that sort the newer one first.
  const std::vector<std::string> arrived = FilesIn(hub_.config.inbound);
  ASSERT_EQ(arrived.size(), 2U);
  // The older packet now sorts last and the newer first. A hub that went by file name would take
  // the newer one and then refuse the older, so it has to put them in order by sequence.
  fs::rename(In(hub_, "inbound/" + arrived[0]), In(hub_, "inbound/zzzz0000.tsp"));
  fs::rename(In(hub_, "inbound/" + arrived[1]), In(hub_, "inbound/aaaa0000.tsp"));
  const HubOutcome outcome = Hub();
  EXPECT_EQ(outcome.taken, 2);
  EXPECT_EQ(outcome.refused, 0);
  EXPECT_EQ(Held(hub_)->entries[0].score, 2);
  // What the hub keeps for the board and month is the newer packet, not the one it happened to
  // read last.
  EXPECT_EQ(second.sequence, AtBoard(hub_, [] {
              return ReadScorePacket(ReadTestFile("league/held/21-1-101-0-202403.tsp")).sequence;
            }));
}

TEST_F(LeagueExchange, AMemberRefusesTablesThatAreNotItsOwn) {
  Send(m1_, {{"Ann", 100, 1}});
  Send(m2_, {{"Cy", 90, 1}});
  Round();
  const std::string held = ReadTestFile(In(m1_, TablePath({2024, 3})));
  // A genuine table of this member, from which the forged ones are made by changing one thing at a
  // time.
  const LeagueTable base = *Held(m1_);
  const std::uint64_t next = base.sequence + 5;
  // The sequence is set before `change` runs, so a case may override it. The text is signed after
  // the change, by default with the hub's real key, so a forged table has a good signature and
  // must be caught by its contents.
  const auto tableText = [&](const auto& change, const std::string& key = league_test::kKeyHub) {
    LeagueTable table = base;
    table.sequence = next;
    change(table);
    return LeagueTableText(table, league_test::Signer(key));
  };
  const auto same = [](LeagueTable&) {};
  const std::string good = tableText(same);
  struct Case {
    std::string text;
    std::string why;
  };
  // The packets inside the table are what bind the hub: entries that differ from a board's signed
  // packet are refused, be it a changed score or an added player. Packet 0 is that of 21:1/101 and
  // packet 1 that of 21:1/102, so copying 1 over 0 gives the latter twice. The row with `held`
  // offers the same table again, as an equal sequence is not newer.
  const std::vector<Case> cases = {
      {tableText([](LeagueTable& t) { t.hub = Address("21:1/105"); }), "not from the hub 21:1/100"},
      {tableText([](LeagueTable& t) { t.recipient = Address("21:1/102"); }), "meant for 21:1/102"},
      // Signed by another than the hub, which tells its key in the table.
      {tableText(same, league_test::kKey102),
       "it gives 21:1/100 a key that board's trusted key did not sign over"},
      {WithKeyLine(tableText(same, league_test::kKey102), league_test::kKey102,
                   league_test::kKeyHub),
       "its signature does not verify"},
      {tableText([](LeagueTable& t) { t.league = "Other Cup"; }), "of another league"},
      {tableText([](LeagueTable& t) {
         t.month = {2023, 3};
       }),
       "of another month, 03-2023"},
      // A hub that changes one score, invents a player or swaps a board's key.
      {tableText([](LeagueTable& t) { t.entries[0].score = 7; }),
       "its entries of 21:1/101 do not match that board's signed packet"},
      {tableText([](LeagueTable& t) {
         t.entries.push_back({"Zed", "Night Owl BBS", Address("21:1/102"), 1, 1});
       }),
       "its entries of 21:1/102 do not match that board's signed packet"},
      {tableText([](LeagueTable& t) {
         t.members[1].key = league_test::Signer(league_test::kKeyHub).publicKey;
       }),
       "it gives 21:1/102 a key that board's trusted key did not sign over"},
      {tableText([](LeagueTable& t) { t.packets[0] = t.packets[1]; }), "it carries 21:1/102 twice"},
      {tableText(
           [](LeagueTable& t) { t.packets[1] = PacketText("21:1/102", league_test::kKeyHub, 99); }),
       "the packet of 21:1/102 in it is not signed by that board"},
      {held, "not newer than the table of 03-2024 taken (sequence " +
                 std::to_string(base.sequence) + ", taken " + std::to_string(base.sequence) + ")"},
      {good.substr(0, good.size() - 1), "truncated"},
      {std::string(kMaxTableBytes + 1, 'x'), "too big"},
  };
  for (const auto& c : cases) {
    WriteTestFile(In(m1_, "inbound/jy5o0001.ttb"), c.text);
    const TossOutcome outcome = Toss(m1_);
    EXPECT_EQ(outcome.refused, 1) << c.why;
    EXPECT_EQ(outcome.taken, 0) << c.why;
    EXPECT_EQ(FilesIn(m1_.config.inbound), std::vector<std::string>{}) << c.why;
    const std::string said = LastLogLine(m1_);
    EXPECT_EQ(said.rfind("refused jy5o0001.ttb: " + c.why, 0), 0U) << said;
    // The table taken before stays byte for byte after each refusal.
    EXPECT_EQ(ReadTestFile(In(m1_, TablePath({2024, 3}))), held) << c.why;
  }

  // A hub may leave a board out; of two good tables the newer is taken, whatever their names.
  WriteTestFile(In(m1_, "inbound/aaaa0001.ttb"), tableText([&](LeagueTable& t) {
                  t.sequence = next + 1;
                  t.packets.pop_back();
                  t.entries.erase(t.entries.begin() + 1);
                }));
  WriteTestFile(In(m1_, "inbound/bbbb0001.ttb"), good);
  const TossOutcome outcome = Toss(m1_);
  EXPECT_EQ(outcome.taken, 1);
  // The older of two good tables counts as superseded, not as refused, and it too leaves the
  // inbound folder.
  EXPECT_EQ(outcome.superseded, 1);
  EXPECT_EQ(Held(m1_)->sequence, next + 1);
  EXPECT_EQ(Held(m1_)->entries.size(), 1U);
  EXPECT_EQ(FilesIn(m1_.config.inbound), std::vector<std::string>{});
}

TEST_F(LeagueExchange, EveryMonthIsKeptWholeWhateverTheBoardsClocks) {
  Send(m1_, {{"Ann", 100, 5}});
  Send(m2_, {{"Cy", 90, 5}});
  Round();
  const std::vector<TableEntry> march = Held(m1_)->entries;
  ASSERT_EQ(march.size(), 2U);
  // A board ahead sends the first packet of its new month, with nobody in it yet; one behind
  // a packet of the month before with nobody either.
  const auto sendOf = [&](const Board& board, Month month, std::vector<PlayerScore> players) {
    AtBoard(board, [&] {
      return SendScores(
          board.config, [&] { return Scores(players, month); }, now_, NoWait);
    });
  };
  // One month ahead and one behind the hub's clock; both are still accepted.
  sendOf(m1_, {2024, 4}, {});
  sendOf(m2_, {2024, 2}, {});
  Round();
  for (const Board* board : {&hub_, &m1_, &m2_}) {
    // Empty packets of April and February must not clear March, since the hub keeps the packets
    // and tables of each month apart.
    EXPECT_EQ(Held(*board)->entries, march) << board->root;
    // A month with no players still has a table, just without entries; Held would be empty had
    // none been made.
    EXPECT_EQ(Held(*board, {2024, 4})->entries, std::vector<TableEntry>{}) << board->root;
    EXPECT_EQ(Held(*board, {2024, 2})->entries, std::vector<TableEntry>{}) << board->root;
  }
  // March goes on on the board behind; April on the one ahead.
  Send(m2_, {{"Cy", 300, 6}});
  // The same board now has packets of two months at the hub. Its April score of 5 must not replace
  // its 100 of March.
  sendOf(m1_, {2024, 4}, {{"Ann", 5, 1}});
  Round();
  for (const Board* board : {&hub_, &m1_, &m2_}) {
    EXPECT_EQ(Held(*board)->entries,
              (std::vector<TableEntry>{{"Cy", "Night Owl BBS", Address("21:1/102"), 300, 6},
                                       {"Ann", "The Card Table", Address("21:1/101"), 100, 5}}))
        << board->root;
    EXPECT_EQ(Held(*board, {2024, 4})->entries,
              (std::vector<TableEntry>{{"Ann", "The Card Table", Address("21:1/101"), 5, 1}}))
        << board->root;
  }
  // Each board's current and last month by its clock.
  const std::time_t april = league_test::LocalTime(2024, 4, 1, 0, 5);
  EXPECT_EQ(AtBoard(m1_, [&] { return ReadCurrentTable(m1_.config, april); })->month,
            (Month{2024, 4}));
  EXPECT_EQ(AtBoard(m1_, [&] { return ReadLastMonthTable(m1_.config, april); })->entries.size(),
            2U);
}

TEST_F(LeagueExchange, ReplaysAreRefusedThoughTheReadersRecordIsLostOrAFileDamaged) {
  const SendOutcome first = Send(m1_, {{"Ann", 100, 1}});
  // The first packet and, below, the first table are kept as someone listening on the way could
  // keep them. Both were genuine and rightly signed, so the sequence alone can tell that they are
  // old.
  const std::string captured =
      ReadTestFile(In(m1_, kOutFolder) + "/" + FilesIn(In(m1_, kOutFolder))[0]);
  Round();
  const std::string capturedTable = ReadTestFile(In(m1_, TablePath({2024, 3})));
  Send(m1_, {{"Ann", 200, 2}});
  Round();
  const std::string standing = ReadTestFile(In(m1_, TablePath({2024, 3})));
  struct Case {
    const char* why;
    std::function<void()> damage;
  };
  // The damage adds up, as the test puts nothing back between the cases. Without a usable record
  // the hub has to learn the last sequence from its other files; with the held packet spoilt, the
  // record must do.
  const std::vector<Case> cases = {
      {"record deleted", [&] { fs::remove(In(hub_, kTakenFile)); }},
      {"record damaged", [&] { WriteTestFile(In(hub_, kTakenFile), "TANDRAL-TAKEN 2\r\nx"); }},
      {"held packet damaged",
       [&] { WriteTestFile(In(hub_, "league/held/21-1-101-0-202403.tsp"), "damaged"); }},
  };
  for (const Case& c : cases) {
    // Comes before the replay, so the hub's next run meets the damage and the old packet together.
    c.damage();
    WriteTestFile(In(hub_, "inbound/zzzz0001.tsp"), captured);
    const HubOutcome outcome = Hub();
    EXPECT_EQ(outcome.refused, 1) << c.why;
    EXPECT_EQ(outcome.taken, 0) << c.why;
    EXPECT_THAT(LastLogLine(hub_), ::testing::StartsWith("refused zzzz0001.tsp: not newer"))
        << c.why;
  }
  EXPECT_GT(first.sequence, 0U);
  // The member's record deleted: rebuilt from the tables it holds.
  fs::remove(In(m1_, kTakenFile));
  // The member has taken a newer table since, and that stored table is what the lost record can be
  // rebuilt from.
  WriteTestFile(In(m1_, "inbound/jy5o0001.ttb"), capturedTable);
  EXPECT_EQ(Toss(m1_).refused, 1);
  EXPECT_THAT(LastLogLine(m1_), ::testing::StartsWith("refused jy5o0001.ttb: not newer"));
  EXPECT_EQ(ReadTestFile(In(m1_, TablePath({2024, 3}))), standing);
  EXPECT_THAT(ReadTestFile(In(m1_, kLeagueLogFile)),
              ::testing::HasSubstr("rebuilt league/taken from the tables held"));
}

TEST_F(LeagueExchange, ABoardsNewKeyIsTakenWhenItsOldKeySignedItAndTheOldOneIsRefusedThen) {
  Send(m1_, {{"Ann", 100, 1}});
  Send(m2_, {{"Cy", 90, 1}});
  Round();
  const SigningKey old = m1_.config.signingKey;
  const SigningKey fresh = league_test::Signer(league_test::KeyHex(0x80));
  m1_.config.signingKey = fresh;
  // The change is a signature by the old key over the league's name, the board's address and the
  // new public key. The other boards trust the old key, so this is their proof that the new one
  // belongs to the same board.
  m1_.config.keyChange = SignHex(KeyChangeText("Tandral Cup", "21:1/101", fresh.publicKey), old);
  Send(m1_, {{"Ann", 150, 1}});
  Round();
  // m2_ must accept it too: it sees the new key only in the hub's table and checks the change for
  // itself.
  for (const Board* board : {&hub_, &m1_, &m2_}) {
    EXPECT_EQ(Held(*board)->entries[0].score, 150) << board->root;
  }
  EXPECT_THAT(ReadTestFile(In(hub_, kLeagueLogFile)),
              ::testing::HasSubstr("took the new key of 21:1/101"));
  // The old key no longer speaks for the board, at the hub nor through it.
  m1_.config.signingKey = old;
  m1_.config.keyChange.clear();
  Send(m1_, {{"Ann", 999, 1}});
  Carry(m1_, hub_);
  EXPECT_EQ(Hub().refused, 1);
  EXPECT_THAT(LastLogLine(hub_),
              ::testing::HasSubstr("signed with a key that is not the board's 21:1/101"));
  // A key change signed by another than the board's key is refused.
  m1_.config.signingKey = league_test::Signer(league_test::KeyHex(0x90));
  m1_.config.keyChange =
      SignHex(KeyChangeText("Tandral Cup", "21:1/101", m1_.config.signingKey.publicKey), old);
  Send(m1_, {{"Ann", 999, 1}});
  Carry(m1_, hub_);
  EXPECT_EQ(Hub().refused, 1);
}

TEST_F(LeagueExchange, TheHubsNewKeyIsTakenByEveryMemberAndTablesSignedWithItsOldOneAreRefused) {
  Send(m1_, {{"Ann", 100, 1}});
  Send(m2_, {{"Cy", 90, 1}});
  Round();
  // The hub's sysop runs tandleague rekey: league.cfg holds the new seed and the change.
  const SigningKey old = hub_.config.signingKey;
  const SigningKey fresh = league_test::Signer(league_test::KeyHex(0xa0));
  // The same proof as for a member, with the hub's address in it.
  const std::string change =
      SignHex(KeyChangeText("Tandral Cup", "21:1/100", fresh.publicKey), old);
  // Goes through the text of league.cfg instead of setting the fields, so the written lines must
  // also be read back properly.
  hub_.config =
      ParseLeagueConfig(WithSigningKey(league_test::HubConfigText(hub_.root), fresh, change));
  Send(m1_, {{"Ann", 150, 1}});
  Round();
  // The members' own league.cfg still names the old hub key; they accept the table because of the
  // change it carries.
  for (const Board* board : {&hub_, &m1_, &m2_}) {
    ASSERT_TRUE(Held(*board)) << board->root;
    EXPECT_EQ(Held(*board)->entries[0].score, 150) << board->root;
  }
  for (const Board* member : {&m1_, &m2_}) {
    const std::string table = ReadTestFile(In(*member, TablePath({2024, 3})));
    EXPECT_TRUE(FileSignatureVerifies(table, fresh.publicKey)) << member->root;
    // The change is stored along with the table, not just used once.
    EXPECT_EQ(Held(*member)->hubKeyChange, change) << member->root;
    const std::optional<std::vector<TrustedKey>> keys =
        AtBoard(*member, [] { return ReadTrustedKeys(); });
    ASSERT_TRUE(keys) << member->root;
    // The new key is also put in the member's list of trusted keys on disk, so later runs start
    // from it.
    const TrustedKey* hub = FindTrusted(*keys, Address("21:1/100"));
    ASSERT_NE(hub, nullptr) << member->root;
    EXPECT_EQ(hub->key, fresh.publicKey) << member->root;
  }

  // The old key no longer speaks for the hub, on a later run, with or without the old change.
  const std::string standing = ReadTestFile(In(m1_, TablePath({2024, 3})));
  // Once without the change and once with the real one, which speaks for the fresh key and so
  // cannot vouch for a table signed with the old.
  for (const bool withChange : {false, true}) {
    LeagueTable forged = *Held(m1_);
    // Newer than the standing table, so the refusal has to come from the key.
    forged.sequence += 10;
    forged.entries[0].score = 9999;
    if (!withChange) forged.hubKeyChange.clear();
    WriteTestFile(In(m1_, "inbound/jy5o0002.ttb"), LeagueTableText(forged, old));
    const TossOutcome outcome = Toss(m1_);
    EXPECT_EQ(outcome.refused, 1) << withChange;
    EXPECT_EQ(outcome.taken, 0) << withChange;
    EXPECT_THAT(LastLogLine(m1_),
                ::testing::StartsWith("refused jy5o0002.ttb: it gives 21:1/100 a key that "
                                      "board's trusted key did not sign over"));
    EXPECT_EQ(ReadTestFile(In(m1_, TablePath({2024, 3}))), standing);
  }

  // A sysop who sets the hub's key by hand is obeyed over what the board learned.
  const SigningKey told = league_test::Signer(league_test::KeyHex(0xc0));
  std::string m2Config = league_test::MemberConfigText(m2_.root, "21:1/102", league_test::kKey102);
  const std::string wasHex = league_test::PublicHex(league_test::kKeyHub);
  // Puts another hub key in m2_'s configuration by hand, while its list of trusted keys still has
  // the one it learned.
  m2Config.replace(m2Config.find(wasHex), wasHex.size(), PublicKeyHex(told.publicKey));
  m2_.config = ParseLeagueConfig(m2Config);
  LeagueTable byHand = *Held(m1_);
  byHand.sequence += 20;
  // No change goes with this table; the key in league.cfg is enough on its own.
  byHand.hubKeyChange.clear();
  byHand.recipient = Address("21:1/102");
  WriteTestFile(In(m2_, "inbound/jy5o0003.ttb"), LeagueTableText(byHand, told));
  EXPECT_EQ(Toss(m2_).taken, 1);
  EXPECT_EQ(Held(m2_)->sequence, byHand.sequence);
  // One higher than the table just taken, so its age is no ground for refusing it; the signature
  // by the learned key is.
  byHand.sequence += 1;
  WriteTestFile(In(m2_, "inbound/jy5o0004.ttb"), LeagueTableText(byHand, fresh));
  EXPECT_EQ(Toss(m2_).refused, 1) << "the learned key gave way to the sysop's";
}

// The board's scores read from a player.dat of that content.
BoardScores ScoresOfFile(std::string_view content) {
  // ReadBoardScores looks for player.dat in the current directory, so the file gets a temporary
  // one of its own, which is also cleaned up when the read throws.
  const ScopedWorkDir dir;
  WriteTestFile("player.dat", content);
  return ReadBoardScores();
}

TEST(LeagueBoardScores, ThePlayerFileRead) {
  const BoardScores scores = ScoresOfFile(
      "03-02-2024\r\n 3 \r\n\"Bo\",\"03-02-2024\",40,1\r\n\"Ann \x1b[5m\",\"03-05-2024\",1250,3\r\n"
      "\"Cy, Jr.\",\"03-04-2024\",40,2\r\n");
  // The month comes from the date on the first line of the file, not from the players' last dates.
  EXPECT_EQ(scores.month, (Month{2024, 3}));
  // Sorted highest first, with Bo before Cy at 40 as in the file. The escape byte in Ann's name
  // becomes a blank, which gives two in a row.
  EXPECT_EQ(scores.players,
            (std::vector<PlayerScore>{{"Ann  [5m", 1250, 3}, {"Bo", 40, 1}, {"Cy, Jr.", 40, 2}}));

  const BoardScores fresh = ScoresOfFile("00-00-00\r\n 0 \r\n\"Nobody\",\"00-00-00\",0\r\n");
  // The date 00-00-00 of a fresh file is no month. That is a normal state and must not throw.
  EXPECT_FALSE(fresh.month);
  EXPECT_TRUE(fresh.players.empty());

  std::string many = "03-02-2024\r\n 1200 \r\n";
  // Scores rise through the file, so the best players come last; taking the first ones read would
  // keep the wrong end.
  for (int i = 0; i < 1200; ++i) {
    many += ListLine().Text("P" + std::to_string(i)).Text("03-02-2024").Number(i).Number(1).Line();
    many += "\r\n";
  }
  const BoardScores best = ScoresOfFile(many);
  // Of 1200 players those with 1199 down to 200 points remain, which makes 1000; the 200 lowest
  // are dropped.
  ASSERT_EQ(best.players.size(), kMaxPacketPlayers);
  EXPECT_EQ(best.players.front().name, "P1199");
  EXPECT_EQ(best.players.back().name, "P200");

  // In order: fewer records than the count says, a count too big, a negative score, a fractional
  // score, 32 days played in a month, and an empty file. Each must throw, so that a damaged file
  // is not sent to the league as a shorter or lower list.
  for (const char* damaged :
       {"03-02-2024\r\n 3 \r\n\"Bo\",\"03-02-2024\",40,1\r\n", "03-02-2024\r\n 99999999999 \r\n",
        "03-02-2024\r\n 1 \r\n\"Bo\",\"03-02-2024\",-4,1\r\n",
        "03-02-2024\r\n 1 \r\n\"Bo\",\"03-02-2024\",4.5,1\r\n",
        "03-02-2024\r\n 1 \r\n\"Bo\",\"03-02-2024\",4,32\r\n", ""}) {
    EXPECT_THROW(ScoresOfFile(damaged), LeagueFailure) << damaged;
  }
}

}  // namespace
