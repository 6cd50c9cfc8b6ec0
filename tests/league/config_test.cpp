// league.cfg: a member's and a hub's, every item checked, keys never shown, a file that others
// could read or write refused, and the secret key written in by tandleague.

#include "league/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/work_dir.h"
#include "league/failure.h"
#include "league_fixture.h"

namespace {

using league_test::Address;
using league_test::HubConfigText;
using league_test::MemberConfigText;

// The text with the line that starts with `keyword` replaced (or dropped when `line` is empty).
std::string With(std::string text, const std::string& keyword, const std::string& line) {
  // Finds the keyword at its first place anywhere in the text, not just at a line start, so a
  // caller passes enough of the line to single it out: "hub " with its blank cannot match hubkey.
  // The keyword must occur, as replace throws when given npos.
  const size_t at = text.find(keyword);
  const size_t end = text.find('\n', at);
  // The count includes the line's own newline. Dropping a line therefore leaves no blank one
  // behind, and the lines after it move up by one, which matters where a message gives a line
  // number.
  text.replace(at, end - at + 1, line.empty() ? "" : line + "\n");
  return text;
}

TEST(LeagueConfig, AMembersItems) {
  const LeagueConfig config =
      ParseLeagueConfig(MemberConfigText("/bbs/a", "21:1/101.3", league_test::kKey101) +
                        "  ; comments and blank lines are passed over\n\n");
  EXPECT_EQ(config.league, "Tandral Cup");
  EXPECT_EQ(config.address, Address("21:1/101.3"));
  EXPECT_EQ(config.board, "Board 21:1/101.3");
  EXPECT_EQ(config.hub, Address("21:1/100"));
  EXPECT_EQ(config.outbound, "/bbs/a/outbound");
  EXPECT_EQ(config.inbound, "/bbs/a/inbound");
  EXPECT_FALSE(IsHub(config));
  EXPECT_TRUE(SendsScores(config));
  // The file holds the secret seed; the public key is worked out from it and must equal the one
  // the fixture derives from the same seed.
  EXPECT_EQ(config.signingKey.publicKey, league_test::Signer(league_test::kKey101).publicKey);
  EXPECT_EQ(*config.hubKey, league_test::Signer(league_test::kKeyHub).publicKey);
  EXPECT_TRUE(SameKey(config.leagueKey, league_test::Key(league_test::kLeagueKey)));
  // An item that is not in the file reads as empty here, and the four bulletin names below fall
  // back to their defaults.
  EXPECT_EQ(config.keyChange, "");
  EXPECT_EQ(config.ansiBulletin, "leagbull.ans");
  EXPECT_EQ(config.plainBulletin, "leagbull.txt");
  EXPECT_EQ(config.lastAnsiBulletin, "leaglast.ans");
  EXPECT_EQ(config.lastPlainBulletin, "leaglast.txt");

  // The same member with the optional items filled in. A bulletin may be a relative path, as
  // "bulletins/league.txt" is, while the outbound folder is refused unless it is absolute (see the
  // table of errors below).
  const LeagueConfig named =
      ParseLeagueConfig(MemberConfigText("/bbs/a", "21:1/101", league_test::kKey101) +
                        "ansibulletin /bbs/text/league.ans\nplainbulletin bulletins/league.txt\n"
                        "lastansibulletin last.ans\nlastplainbulletin last.txt\n"
                        "boardkey 21:1/102 " +
                        league_test::PublicHex(league_test::kKey102) + "\n");
  EXPECT_EQ(named.ansiBulletin, "/bbs/text/league.ans");
  EXPECT_EQ(named.plainBulletin, "bulletins/league.txt");
  EXPECT_EQ(named.lastAnsiBulletin, "last.ans");
  EXPECT_EQ(named.lastPlainBulletin, "last.txt");
  ASSERT_EQ(named.boardKeys.size(), 1U);
  EXPECT_EQ(named.boardKeys[0].key, league_test::Signer(league_test::kKey102).publicKey);
}

TEST(LeagueConfig, AHubsMembersAndItsOwnKeyWhenItPlays) {
  // Keywords in any case.
  const LeagueConfig hub =
      ParseLeagueConfig(With(HubConfigText("/bbs/h"), "address", "ADDRESS 21:1/100"));
  EXPECT_TRUE(IsHub(hub));
  ASSERT_EQ(hub.members.size(), 2U);
  EXPECT_EQ(hub.members[1].address, Address("21:1/102"));
  EXPECT_EQ(hub.members[1].board, "Night Owl BBS");
  EXPECT_EQ(FindMember(hub, Address("21:1/101"))->board, "The Card Table");
  // An address that is not on a member line gives a null pointer, so a caller has to check before
  // using the result.
  EXPECT_EQ(FindMember(hub, Address("21:1/103")), nullptr);
  EXPECT_EQ(hub.members[1].key, league_test::Signer(league_test::kKey102).publicKey);
  EXPECT_FALSE(SendsScores(hub)) << "a hub that does not play sends no scores";

  // A hub counts as playing once a member line carries its own address and its own public key.
  // Without that line the same hub sends no scores.
  const LeagueConfig playing =
      ParseLeagueConfig(HubConfigText("/bbs/h") + "member 21:1/100 " +
                        league_test::PublicHex(league_test::kKeyHub) + " The Hub\n");
  EXPECT_TRUE(SendsScores(playing));
}

TEST(LeagueConfig, WhatIsWrongIsNamedWithoutTheKeys) {
  const std::string member = MemberConfigText("/bbs/a", "21:1/101", league_test::kKey101);
  const std::string hub = HubConfigText("/bbs/h");
  // Two digits short of the 64 a key needs, and made from a real test key, so the search at the
  // end can tell whether a message quoted it.
  const std::string shortKey = league_test::kKey101.substr(0, 62);
  struct Case {
    std::string text;
    const char* said;
  };
  const std::string public102 = league_test::PublicHex(league_test::kKey102);
  const std::vector<Case> cases = {
      {With(member, "board", ""), "league.cfg: the item board is missing"},
      {With(member, "secretkey", ""),
       "league.cfg: the item secretkey is missing (tandleague newkey makes the board's key)"},
      {With(member, "hubkey", ""), "league.cfg: the item hubkey is missing"},
      {member + "board Again\n", "league.cfg line 11: the item board is given twice"},
      {member + "colour blue\n", "league.cfg line 11: unknown item"},
      // Nothing of a line that is no item is shown: it may be a key.
      {member + "leaguekey=" + league_test::kKey102 + "\n", "league.cfg line 11: unknown item"},
      {member + league_test::kKey102 + "\n", "league.cfg line 11: unknown item"},
      {member + "abcdefghijklmnopqrstuvwxyz\n", "league.cfg line 11: unknown item"},
      // The earlier form's item names the new form.
      {With(member, "secretkey", "memberkey " + league_test::kKey101),
       "league.cfg line 7: memberkey is of the league's earlier form (1); in form 2"},
      {With(member, "secretkey", "secretkey " + shortKey),
       "league.cfg line 7: a key is 64 hexadecimal digits"},
      {With(member, "hubkey", "hubkey " + shortKey),
       "league.cfg line 8: a public key is 64 hexadecimal digits"},
      {member + "keychange " + shortKey + "\n", "league.cfg line 11: a key change is 128"},
      {With(member, "leaguekey", "leaguekey"), "league.cfg line 3: a key is 64 hexadecimal"},
      {With(member, "address", "address 21:1/101@fidonet"), "league.cfg line 4: an address is"},
      {With(member, "hub ", "hub 21/100"), "league.cfg line 6: an address is"},
      {With(member, "outbound", "outbound spool/out"),
       "league.cfg line 9: a folder is an absolute"},
      {With(member, "league ", "league"), "league.cfg line 2: the league's name is empty"},
      {With(member, "board", "board A\x1b[5mB"), "league.cfg line 5: the board's name must be"},
      {With(member, "board", "board " + std::string(101, 'b')), "league.cfg line 5: the board's"},
      {member + "member 21:1/102 " + public102 + " X\n",
       "league.cfg line 11: member lines belong to the hub only"},
      {member + "boardkey 21:1/102\n", "league.cfg line 11: a boardkey line is"},
      {With(member, "hubkey", "hubkey " + league_test::PublicHex(league_test::kKey101)),
       "league.cfg: the hub's key is this board's"},
      {With(hub, "member    21:1/101", ""), ""},  // one member is enough
      {With(With(hub, "member    21:1/101", ""), "member    21:1/102", ""),
       "league.cfg: a hub lists its members on member lines"},
      {hub + "member 21:1/101 " + league_test::PublicHex(league_test::kLeagueKey) + " Twice\n",
       "league.cfg: the member 21:1/101 is listed twice"},
      // A key held twice would let one member send in another's name.
      {hub + "member 21:1/103 " + league_test::PublicHex(league_test::kKey101) + " Copy\n",
       "league.cfg: the member 21:1/103 has the key of the member 21:1/101"},
      {hub + "member 21:1/103 " + league_test::PublicHex(league_test::kKeyHub) + " Hub\n",
       "league.cfg: the member 21:1/103 has the hub's key"},
      {With(member, "secretkey", "secretkey " + league_test::kLeagueKey),
       "league.cfg: the secret key is the league key"},
      {hub + "hubkey " + public102 + "\n", "league.cfg line 11: the hub has no hubkey line"},
      {hub + "member 21:1/103 " + shortKey + " Short\n", "league.cfg line 11: a public key is 64"},
      {hub + "member 21:1/103 " + public102 + "\n", "league.cfg line 11: the board is empty"},
      {hub + "member 21:1/103\n",
       "league.cfg line 11: a member line is: member ADDRESS PUBLIC-KEY"},
      {member + "ansibulletin\n", "league.cfg line 11: a path is a printable line"},
      {member + "plainbulletin a\tb\n", "league.cfg line 11: a path is a printable line"},
  };
  for (const auto& c : cases) {
    try {
      ParseLeagueConfig(c.text);
      // Reached when the text was accepted, which is right only for the row with an empty `said`.
      EXPECT_EQ(*c.said, '\0') << "taken, wanted: " << c.said;
    } catch (const LeagueFailure& failure) {
      const std::string said = failure.what();
      // rfind with position 0 can match nowhere but at the start, so this compares the beginning
      // of the message and leaves its tail free.
      EXPECT_EQ(said.rfind(c.said, 0), 0U) << "said: " << said << "\nwanted: " << c.said;
      // A word that is no item is shown whole as far as it is shown at all.
      if (said.find("unknown item") != std::string::npos) {
        // For an unknown item the whole message has to match, so nothing copied from the line can
        // follow the fixed words.
        EXPECT_EQ(said, c.said);
      }
      // Four digits are enough to fail: a message that quoted even the start of one of these
      // secret keys would be caught.
      for (const std::string& key : {shortKey, league_test::kKey101, league_test::kKey102}) {
        EXPECT_EQ(said.find(key.substr(0, 4)), std::string::npos) << said;
      }
    }
  }
}

TEST(LeagueConfig, TheFileIsNoneMissingAndRefusedWhenOthersCanReadOrWriteIt) {
  const ScopedWorkDir work;
  // Having no league.cfg is not an error. The result is simply empty, while a file with bad
  // permissions or contents throws.
  EXPECT_FALSE(ReadLeagueConfig()) << "no league.cfg, no league";
  WriteTestFile("league.cfg", MemberConfigText("/bbs/a", "21:1/101", league_test::kKey101));
  // The group may read the file, as in 0640, since a door and its tools may run under different
  // users of one group.
  for (const mode_t mode : {0600, 0640, 0400}) {
    ::chmod("league.cfg", mode);
    EXPECT_TRUE(ReadLeagueConfig()) << std::oct << mode;
    EXPECT_EQ(ReadConfigText(), MemberConfigText("/bbs/a", "21:1/101", league_test::kKey101));
  }
  // Here either the group can write (0660, 0620) or others have some access: 0644 and 0604 let
  // them read, 0602 lets them write, 0666 both.
  for (const mode_t mode : {0660, 0620, 0644, 0604, 0602, 0666}) {
    ::chmod("league.cfg", mode);
    // The unary plus turns each lambda into a plain function pointer. The two then have the same
    // type and fit in one list, and both ways of reading the file get the same check.
    for (const auto& read : {+[] { ReadLeagueConfig(); }, +[] { ReadConfigText(); }}) {
      try {
        read();
        ADD_FAILURE() << "taken with mode " << std::oct << mode;
      } catch (const LeagueFailure& failure) {
        // The message gives the sysop the command that cures it; g-w,o-rwx takes away just the
        // bits refused above and leaves the group's right to read.
        EXPECT_NE(std::string(failure.what()).find("chmod g-w,o-rwx league.cfg"),
                  std::string::npos);
      }
    }
  }
  ::chmod("league.cfg", 0600);
  // The mode was set back to 0600 first, because under the loop's last mode, 0666, the file would
  // be refused for its permissions.
  WriteTestFile("league.cfg", std::string(size_t{70} * 1024, '#'));
  EXPECT_THROW(ReadLeagueConfig(), LeagueFailure) << "a file far too big for one";
}

}  // namespace

namespace {

TEST(LeagueConfig, TheSecretKeyIsWrittenInPlaceEveryOtherByteKeptWithModeSixHundred) {
  const ScopedWorkDir work;
  const SigningKey key = league_test::Signer(league_test::kKey102);
  const std::string seed = league_test::kKey102;
  // 128 characters, the length a keychange item must have.
  const std::string change(128, 'a');
  struct Case {
    std::string before;
    std::string change;
    std::string after;
  };
  // A missing secretkey line is added at the end, and an existing one is replaced where it stands,
  // whatever the case of its keyword. The second row has no line end after its last line and uses
  // CR LF, so one is put in first and the new line ends the same way. An empty change removes an
  // old keychange line, since a signature over the former key would not fit the new one.
  const std::vector<Case> cases = {
      {"", "", "secretkey " + seed + "\n"},
      {"league X\r\nhub 1:1/1", "", "league X\r\nhub 1:1/1\r\nsecretkey " + seed + "\r\n"},
      {"a 1\nSecretKey 00\nb 2\n", "", "a 1\nsecretkey " + seed + "\nb 2\n"},
      {"a 1\nsecretkey 00\nkeychange 11\n", change,
       "a 1\nsecretkey " + seed + "\nkeychange " + change + "\n"},
      {"a 1\nsecretkey 00\nkeychange 11\nb\n", "", "a 1\nsecretkey " + seed + "\nb\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithSigningKey(c.before, key, c.change), c.after) << c.before;
  }
  // The old file is readable by others, so the mode checked below must come from the write and not
  // be carried over.
  WriteTestFile("league.cfg", "old\n");
  ::chmod("league.cfg", 0644);
  WriteConfigText("new\n");
  EXPECT_EQ(ReadTestFile("league.cfg"), "new\n");
  struct stat info {};
  ASSERT_EQ(::stat("league.cfg", &info), 0);
  // Masks off the file type and leaves the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  // No league.cfg.new may be left beside the file, as it would be a second copy of the secret key.
  EXPECT_FALSE(std::filesystem::exists("league.cfg.new"));
}

}  // namespace
