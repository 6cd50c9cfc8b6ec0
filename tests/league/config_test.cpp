// league.cfg: a member's and a hub's, every item checked, keys never shown, and a file that
// other users could read refused.

#include "league/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  // This finds the first occurrence anywhere in the text, so the keyword has to occur first at the
  // start of its own line. A keyword that is not there gives npos, and replace then throws
  // std::out_of_range.
  const size_t at = text.find(keyword);
  const size_t end = text.find('\n', at);
  // The + 1 takes the line break along, so a dropped line leaves no blank one and the lines after
  // it move up by one.
  text.replace(at, end - at + 1, line.empty() ? "" : line + "\n");
  return text;
}

TEST(LeagueConfig, AMembersItems) {
  // The address has a point number, .3, which must survive in the address and in the board's name.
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
  // The key comes as a pointer that is null when there is none; ASSERT ends the test before the
  // next line follows it.
  ASSERT_NE(OwnMemberKey(config), nullptr);
  // Keys are compared by the tags they make over the same text, so a failure prints two tags and
  // not the keys.
  EXPECT_EQ(TagHex("x", *OwnMemberKey(config)),
            TagHex("x", league_test::Key(league_test::kKey101)));
  EXPECT_EQ(TagHex("x", config.leagueKey), TagHex("x", league_test::Key(league_test::kLeagueKey)));
  // These names hold when the file does not set the bulletins. The second config sets both, one as
  // an absolute and one as a relative path, and both are kept as written.
  EXPECT_EQ(config.ansiBulletin, "leagbull.ans");
  EXPECT_EQ(config.plainBulletin, "leagbull.txt");

  const LeagueConfig named =
      ParseLeagueConfig(MemberConfigText("/bbs/a", "21:1/101", league_test::kKey101) +
                        "ansibulletin /bbs/text/league.ans\nplainbulletin bulletins/league.txt\n");
  EXPECT_EQ(named.ansiBulletin, "/bbs/text/league.ans");
  EXPECT_EQ(named.plainBulletin, "bulletins/league.txt");
}

TEST(LeagueConfig, AHubsMembersAndItsOwnKeyWhenItPlays) {
  // Keywords in any case.
  const LeagueConfig hub =
      ParseLeagueConfig(With(HubConfigText("/bbs/h"), "address", "ADDRESS 21:1/100"));
  EXPECT_TRUE(IsHub(hub));
  ASSERT_EQ(hub.members.size(), 2U);
  // Members keep the order of their lines, so index 1 is the second line.
  EXPECT_EQ(hub.members[1].address, Address("21:1/102"));
  EXPECT_EQ(hub.members[1].board, "Night Owl BBS");
  EXPECT_EQ(FindMember(hub, Address("21:1/101"))->board, "The Card Table");
  // An address that is not listed gives null, so a caller has to check before using the result.
  EXPECT_EQ(FindMember(hub, Address("21:1/103")), nullptr);
  EXPECT_EQ(OwnMemberKey(hub), nullptr) << "a hub that does not play sends no scores";

  // The hub plays once it lists its own address as a member, and the key on that line is then its
  // own key.
  const LeagueConfig playing = ParseLeagueConfig(HubConfigText("/bbs/h") + "member 21:1/100 " +
                                                 league_test::KeyHex(0x60) + " The Hub\n");
  ASSERT_NE(OwnMemberKey(playing), nullptr);
  EXPECT_EQ(TagHex("x", *OwnMemberKey(playing)),
            TagHex("x", league_test::Key(league_test::KeyHex(0x60))));
}

TEST(LeagueConfig, WhatIsWrongIsNamedWithoutTheKeys) {
  const std::string member = MemberConfigText("/bbs/a", "21:1/101", league_test::kKey101);
  const std::string hub = HubConfigText("/bbs/h");
  // Two digits short of the 64 a key needs, so it is refused, but long enough to be noticed if a
  // message repeated it.
  const std::string shortKey = league_test::kKey101.substr(0, 62);
  struct Case {
    std::string text;
    // The start of the message that is wanted; an empty one marks a text that should be taken.
    const char* said;
  };
  const std::vector<Case> cases = {
      {With(member, "board", ""), "league.cfg: the item board is missing"},
      {With(member, "memberkey", ""), "league.cfg: the item memberkey is missing"},
      {member + "board Again\n", "league.cfg line 10: the item board is given twice"},
      {member + "colour blue\n", "league.cfg line 10: unknown item colour"},
      // A key glued to its keyword shows only the keyword's letters.
      {member + "leaguekey=" + league_test::kKey102 + "\n",
       "league.cfg line 10: unknown item leaguekey"},
      {member + "memberkey:" + shortKey + "\n", "league.cfg line 10: unknown item memberkey"},
      {member + "abcdefghijklmnopqrstuvwxyz\n",
       "league.cfg line 10: unknown item abcdefghijklmnop"},
      {With(member, "memberkey", "memberkey " + shortKey),
       "league.cfg line 7: a key is 64 hexadecimal digits"},
      {With(member, "leaguekey", "leaguekey"), "league.cfg line 3: a key is 64 hexadecimal"},
      {With(member, "address", "address 21:1/101@fidonet"), "league.cfg line 4: an address is"},
      {With(member, "hub", "hub 21/100"), "league.cfg line 6: an address is"},
      {With(member, "outbound", "outbound spool/out"),
       "league.cfg line 8: a folder is an absolute"},
      {With(member, "league", "league"), "league.cfg line 2: the league's name is empty"},
      {With(member, "board", "board A\x1b[5mB"), "league.cfg line 5: the board's name must be"},
      {With(member, "board", "board " + std::string(101, 'b')), "league.cfg line 5: the board's"},
      {member + "member 21:1/102 " + league_test::kKey102 + " X\n",
       "league.cfg line 10: member lines belong to the hub only"},
      {With(hub, "member    21:1/101", ""), ""},  // one member is enough
      {With(With(hub, "member    21:1/101", ""), "member    21:1/102", ""),
       "league.cfg: a hub lists its members on member lines"},
      {hub + "member 21:1/101 " + league_test::kKey102 + " Twice\n",
       "league.cfg: the member 21:1/101 is listed twice"},
      // A key held twice would let one member send in another's name.
      {hub + "member 21:1/103 " + league_test::kKey101 + " Copy\n",
       "league.cfg: the member 21:1/103 has the key of the member 21:1/101"},
      {hub + "member 21:1/103 " + league_test::kLeagueKey + " Open\n",
       "league.cfg: the member 21:1/103 has the league key"},
      {With(member, "memberkey", "memberkey " + league_test::kLeagueKey),
       "league.cfg: the member key is the league key"},
      {hub + "member 21:1/103 " + shortKey + " Short\n", "league.cfg line 10: a key is 64"},
      {hub + "member 21:1/103 " + league_test::kKey102 + "\n",
       "league.cfg line 10: the board is empty"},
      {hub + "member 21:1/103\n", "league.cfg line 10: a member line is: member ADDRESS KEY"},
      {member + "ansibulletin\n", "league.cfg line 10: a path is a printable line"},
      {member + "plainbulletin a\tb\n", "league.cfg line 10: a path is a printable line"},
  };
  for (const auto& c : cases) {
    try {
      ParseLeagueConfig(c.text);
      // Getting here means that nothing was thrown, which fits only a case with an empty message.
      EXPECT_EQ(*c.said, '\0') << "taken, wanted: " << c.said;
    } catch (const LeagueFailure& failure) {
      const std::string said = failure.what();
      // rfind from position 0 can match only at the start, so this is a prefix test, and the table
      // may leave out the end of a long message.
      EXPECT_EQ(said.rfind(c.said, 0), 0U) << "said: " << said << "\nwanted: " << c.said;
      // A word that is no item is shown whole as far as it is shown at all.
      if (said.find("unknown item") != std::string::npos) {
        // A prefix is not enough here: if more of the word were shown than its first 16 letters,
        // part of a key could follow.
        EXPECT_EQ(said, c.said);
      }
      // Sixteen digits are looked for and not the whole key, so a message that shows a shortened
      // key fails too.
      EXPECT_EQ(said.find(shortKey.substr(0, 16)), std::string::npos) << said;
      EXPECT_EQ(said.find(league_test::kKey102.substr(0, 16)), std::string::npos) << said;
    }
  }
}

TEST(LeagueConfig, TheFileIsNoneMissingAndRefusedWhenOthersCanReadIt) {
  // ReadLeagueConfig takes no path and looks in the current directory, so the test needs an empty
  // one of its own.
  const ScopedWorkDir work;
  EXPECT_FALSE(ReadLeagueConfig()) << "no league.cfg, no league";
  WriteTestFile("league.cfg", MemberConfigText("/bbs/a", "21:1/101", league_test::kKey101));
  // The group may read and even write the file; only the last digit, the rights of others,
  // decides.
  for (const mode_t mode : {0600, 0640, 0660, 0400}) {
    ::chmod("league.cfg", mode);
    EXPECT_TRUE(ReadLeagueConfig()) << std::oct << mode;
  }
  // 0602 lets others write but not read, and it is refused as well.
  for (const mode_t mode : {0644, 0604, 0602, 0666}) {
    ::chmod("league.cfg", mode);
    try {
      ReadLeagueConfig();
      ADD_FAILURE() << "taken with mode " << std::oct << mode;
    } catch (const LeagueFailure& failure) {
      // The message has to name the command that puts the mode right.
      EXPECT_NE(std::string(failure.what()).find("chmod o-rwx league.cfg"), std::string::npos);
    }
  }
  ::chmod("league.cfg", 0600);
  // The mode is back at 0600, so it cannot be the reason for this refusal; the text is 71680 bytes
  // long.
  WriteTestFile("league.cfg", std::string(size_t{70} * 1024, '#'));
  EXPECT_THROW(ReadLeagueConfig(), LeagueFailure) << "a file far too big for one";
}

}  // namespace
