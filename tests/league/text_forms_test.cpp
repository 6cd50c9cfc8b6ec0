// The league's text forms: addresses, months, keys and signatures, and the packet and table
// files byte for byte, with every way a file that came in is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league/address.h"
#include "league/month.h"
#include "league/packets.h"
#include "league/signing.h"
#include "league_fixture.h"

namespace {

using league_test::Address;
using league_test::kLeagueKey;

TEST(LeagueAddress, ReadAndWritten) {
  struct Case {
    const char* text;
    bool valid;
    const char* written;
  };
  // Zones run from 1 to 32767, while net and node may be 0. Point 0 is the node itself and is not
  // written back. An empty last column in a valid row leaves the written form unchecked.
  const std::vector<Case> cases = {
      {"21:1/100", true, "21:1/100"},
      {"2:5020/30.7", true, "2:5020/30.7"},
      {"2:5020/30.0", true, "2:5020/30"},
      {"1:0/0", true, "1:0/0"},
      {"32767:32767/32767.32767", true, ""},
      {"0:1/1", false, ""},
      {"32768:1/1", false, ""},
      {"2:5020", false, ""},
      {"2:5020/", false, ""},
      {"2:5020/30.", false, ""},
      {"2:5020/30@fidonet", false, ""},
      {" 2:5020/30", false, ""},
      {"2:-1/30", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    const std::optional<FtnAddress> address = ParseAddress(c.text);
    EXPECT_EQ(address.has_value(), c.valid) << c.text;
    if (address && *c.written != '\0') {
      EXPECT_EQ(AddressText(*address), c.written);
    }
  }
  EXPECT_EQ(*ParseAddress("2:5020/30.7"), (FtnAddress{2, 5020, 30, 7}));
}

TEST(LeagueMonth, TextsDatesAndTheMonthsABoardTakes) {
  EXPECT_EQ(MonthText({2024, 3}), "03-2024");
  EXPECT_EQ(ParseMonth("12-2025"), (Month{2025, 12}));
  // Both parts have a fixed width, two digits and four, and nothing may follow, so a month has one
  // spelling.
  for (const char* bad : {"13-2024", "00-2024", "3-2024", "03-24", "03/2024", "03-2024 "}) {
    EXPECT_FALSE(ParseMonth(bad)) << bad;
  }
  EXPECT_EQ(MonthOfDate("03-17-2024"), (Month{2024, 3}));
  EXPECT_FALSE(MonthOfDate("00-00-00"));
  // The day is checked although the result does not hold it.
  EXPECT_FALSE(MonthOfDate("03-xx-2024"));

  // In January the window reaches back over the year's end.
  const std::time_t now = league_test::LocalTime(2024, 1, 15, 12);
  // The window is the current month and one on either side. From January 2024 it runs from
  // December 2023 to February 2024, so the year has to count along with the month number.
  EXPECT_TRUE(IsNearMonth({2024, 1}, now));
  EXPECT_TRUE(IsNearMonth({2023, 12}, now));
  EXPECT_TRUE(IsNearMonth({2024, 2}, now));
  EXPECT_FALSE(IsNearMonth({2023, 11}, now));
  EXPECT_FALSE(IsNearMonth({2024, 3}, now));
  EXPECT_FALSE(IsNearMonth({2023, 1}, now)) << "the same month of another year";
}

TEST(LeagueKeys, HexTagsAndShortCodes) {
  // A private key is 64 hex digits in either case; two digits fewer, two more or a letter beyond f
  // are refused.
  EXPECT_TRUE(ParseKeyHex(kLeagueKey));
  EXPECT_TRUE(ParseKeyHex(league_test::KeyHex(0xa0)));
  EXPECT_TRUE(ParseKeyHex("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"));
  EXPECT_FALSE(ParseKeyHex(kLeagueKey.substr(2)));
  EXPECT_FALSE(ParseKeyHex(kLeagueKey + "00"));
  EXPECT_FALSE(ParseKeyHex("zz" + kLeagueKey.substr(2)));

  // Ed25519 as RFC 8032 gives it (its first test: the empty message).
  const SigningKey rfc = SigningKeyOf(
      *ParseKeyHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"));
  EXPECT_EQ(PublicKeyHex(rfc.publicKey),
            "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  // Ed25519 draws no random number when it signs, so the same key and text give the same signature
  // and it can be compared with a fixed one.
  const std::string signature = SignHex("", rfc);
  EXPECT_EQ(signature,
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39"
            "701cf9b46bd25bf5f0595bbe24655141438e7a100b");
  EXPECT_TRUE(SignatureVerifies("", signature, rfc.publicKey));
  EXPECT_FALSE(SignatureVerifies("x", signature, rfc.publicKey));
  EXPECT_FALSE(SignatureVerifies("", signature, league_test::Signer(kLeagueKey).publicKey));
  // A signature has one accepted spelling, in small letters, unlike the private key above, which
  // may use capitals.
  std::string upper = signature;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_FALSE(SignatureVerifies("", upper, rfc.publicKey));
  EXPECT_FALSE(SignatureVerifies("", signature.substr(2), rfc.publicKey));
  EXPECT_EQ(ParsePublicKeyHex(PublicKeyHex(rfc.publicKey)), rfc.publicKey);
  EXPECT_FALSE(ParsePublicKeyHex(signature));
  EXPECT_NE(NewSigningKey().publicKey, NewSigningKey().publicKey);
  // The text names the league and the address along with the key, so a signature over it does not
  // fit another board or league.
  EXPECT_EQ(KeyChangeText("Tandral Cup", "21:1/101", rfc.publicKey),
            "TANDRAL-KEY 2\r\nTandral Cup\r\n21:1/101\r\n"
            "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a\r\n");

  // BLAKE2b of the address, as Python's hashlib makes it, in base 36.
  EXPECT_EQ(ShortCode("21:1/101"), "jy5o");
  EXPECT_EQ(Base36Four(0), "0000");
  EXPECT_EQ(Base36Four(35), "000z");
  // 36^4 is 10000 in base 36 and 37 is 11, so the sum is 10011; the leading 1 is cut off.
  EXPECT_EQ(Base36Four(36 * 36 * 36 * 36 + 37), "0011") << "the last four digits";
}

// The key and the key change at the end stay empty: ScorePacketText writes the public half of the
// key it signs with. The refusal cases search the text for values such as 17 and 1250, so a change
// here has to be made there too.
ScorePacket SamplePacket() {
  return {"Tandral Cup",
          Address("21:1/101"),
          {2024, 3},
          17,
          {{"Ann Example", 1250, 3}, {"Bo", 0, 1}},
          {},
          ""};
}

// The hub's key stays empty, as LeagueTableText takes it from the signing key. The 128 letters c
// merely have the form of a signature, and ReadLeagueTable takes them, so reading a table does not
// verify the hub's key change.
LeagueTable SampleTable() {
  LeagueTable table{"Tandral Cup",
                    Address("21:1/100"),
                    {2024, 3},
                    40,
                    Address("21:1/102"),
                    {{"Ann Example", "The Card Table", Address("21:1/101"), 1250, 3},
                     {"Cy", "Night Owl BBS", Address("21:1/102.5"), 60, 2}},
                    {},
                    std::string(128, 'c'),
                    {{Address("21:1/101"), "The Card Table",
                      league_test::Signer(league_test::kKey101).publicKey, ""}},
                    {"A\r\nB\r\n"}};
  return table;
}

TEST(LeaguePackets, TheScorePacketByteForByte) {
  const SigningKey key = league_test::Signer(league_test::kKey101);
  // The head is the form, league, sender, month, sequence number, public key and key change, with
  // - for none. Then come the player count and three lines for each player: name, score and days.
  const std::string body = "TANDRAL-SCORES 2\r\nTandral Cup\r\n21:1/101\r\n03-2024\r\n17\r\n" +
                           league_test::PublicHex(league_test::kKey101) +
                           "\r\n-\r\n2\r\n"
                           "Ann Example\r\n1250\r\n3\r\nBo\r\n0\r\n1\r\n";
  const std::string text = ScorePacketText(SamplePacket(), key);
  // The signature covers every byte before its own line, the last CR LF included.
  EXPECT_EQ(text, body + SignHex(body, key) + "\r\n");
  EXPECT_TRUE(FileSignatureVerifies(text, key.publicKey));
  EXPECT_FALSE(FileSignatureVerifies(text, league_test::Signer(league_test::kKey102).publicKey));

  const ScorePacket back = ReadScorePacket(text);
  EXPECT_EQ(back.league, "Tandral Cup");
  EXPECT_EQ(back.sender, Address("21:1/101"));
  EXPECT_EQ(back.month, (Month{2024, 3}));
  EXPECT_EQ(back.sequence, 17U);
  EXPECT_EQ(back.players, SamplePacket().players);
  EXPECT_EQ(back.key, key.publicKey);
  EXPECT_EQ(back.keyChange, "");
  // SequenceOf and MonthLineOf work on the raw text, so a caller needs no ScorePacket to learn
  // these two.
  EXPECT_EQ(SequenceOf(text), 17U);
  EXPECT_EQ(MonthLineOf(text), "03-2024");
}

TEST(LeaguePackets, TheLeagueTableByteForByte) {
  const SigningKey key = league_test::Signer(league_test::kKeyHub);
  // In the file the members come before the entries, the other way round from the struct. A member
  // is four lines: address, name, key and key change. The packets at the end start with their
  // count, 1, and the packet with its number of lines, 2 for A and B.
  const std::string body =
      "TANDRAL-TABLE 2\r\nTandral Cup\r\n21:1/100\r\n03-2024\r\n40\r\n21:1/102\r\n" +
      league_test::PublicHex(league_test::kKeyHub) + "\r\n" + std::string(128, 'c') +
      "\r\n1\r\n21:1/101\r\nThe Card Table\r\n" + league_test::PublicHex(league_test::kKey101) +
      "\r\n-\r\n2\r\n"
      "Ann Example\r\nThe Card Table\r\n21:1/101\r\n1250\r\n3\r\n"
      "Cy\r\nNight Owl BBS\r\n21:1/102.5\r\n60\r\n2\r\n"
      "1\r\n2\r\nA\r\nB\r\n";
  const std::string text = LeagueTableText(SampleTable(), key);
  EXPECT_EQ(text, body + SignHex(body, key) + "\r\n");
  const LeagueTable back = ReadLeagueTable(text);
  EXPECT_EQ(back.hub, Address("21:1/100"));
  EXPECT_EQ(back.recipient, Address("21:1/102"));
  EXPECT_EQ(back.sequence, 40U);
  EXPECT_EQ(back.entries, SampleTable().entries);
  EXPECT_EQ(back.members, SampleTable().members);
  EXPECT_EQ(back.packets, SampleTable().packets);
  EXPECT_EQ(back.hubKey, key.publicKey);
  EXPECT_EQ(back.hubKeyChange, std::string(128, 'c'));
  EXPECT_EQ(SequenceOf(text), 40U);
}

// `text` with its first `from` replaced by `to` and signed again, so that only the change
// is wrong.
std::string Changed(const std::string& text, const std::string& from, const std::string& to) {
  std::string body = text.substr(0, text.size() - kSignatureDigits - 2);
  const size_t at = body.find(from);
  // EXPECT_NE does not end the function: a text that is not found is named here, and then replace
  // throws std::out_of_range.
  EXPECT_NE(at, std::string::npos) << from;
  body.replace(at, from.size(), to);
  return body + SignHex(body, league_test::Signer(league_test::kKey101)) + "\r\n";
}

TEST(LeaguePackets, WhatIsRefusedAndWhy) {
  const std::string good =
      ScorePacketText(SamplePacket(), league_test::Signer(league_test::kKey101));
  const std::string huge(kMaxPacketBytes + 1, 'x');
  struct Case {
    std::string text;
    const char* why;
  };
  // Patterns for a count take in their neighbours, as a bare 2 would first match in the form line.
  // With a count of 3 the lines of two players run out before a third name; with 1 the three lines
  // of Bo are left over. Numbers have one spelling, so 017 and +17 are refused.
  const std::vector<Case> cases = {
      {huge, "too big"},
      {good.substr(0, good.size() - 2), "truncated: it does not end with a line"},
      {good.substr(0, good.size() / 2) + "\r\n", "truncated: its last line is not a signature"},
      {good.substr(0, good.find("Bo\r\n")), "truncated: its last line is not a signature"},
      {"\r\n\r\n", "truncated: too short"},
      {Changed(good, "\r\n2\r\nAnn", "\r\n3\r\nAnn"), "truncated: it ends before a player's name"},
      {Changed(good, "\r\n2\r\nAnn", "\r\n1\r\nAnn"), "malformed: lines after the last record"},
      {Changed(good, "SCORES 2", "SCORES 1"),
       "of another form, TANDRAL-SCORES 1: this league reads form 2 (TANDRAL-SCORES 2)"},
      {Changed(good, "SCORES 2", "TABLE 2"), "malformed: its first line is not TANDRAL-SCORES 2"},
      {Changed(good, "21:1/101", "21:1/101@fidonet"), "malformed: the sender is not an FTN"},
      {Changed(good, "03-2024", "3-2024"), "malformed: the month is not MM-YYYY"},
      {Changed(good, "\r\n17\r\n", "\r\n017\r\n"), "malformed: the sequence number is not"},
      {Changed(good, "\r\n17\r\n", "\r\n+17\r\n"), "malformed: the sequence number is not"},
      {Changed(good, "\r\n17\r\n", "\r\n1234567890123456789\r\n"),
       "malformed: the sequence number is not"},
      {Changed(good, "\r\n-\r\n", "\r\nx\r\n"), "malformed: the key change is not a signature"},
      {Changed(good, league_test::PublicHex(league_test::kKey101), "ab"),
       "malformed: the sender's key is not a public key"},
      {Changed(good, "\r\n2\r\nAnn", "\r\n1001\r\nAnn"), "malformed: the player count is not"},
      {Changed(good, "1250", "10000000"), "malformed: a month score is not a number up to 9999999"},
      {Changed(good, "1250\r\n3\r\n", "1250\r\n32\r\n"), "malformed: a player's days is not"},
      {Changed(good, "1250", "-1250"), "malformed: a month score is not"},
      {Changed(good, "Ann Example", "Ann\x1b[2J"), "malformed: a player's name is not a printable"},
      {Changed(good, "Ann Example", std::string(kMaxNameBytes + 1, 'A')),
       "malformed: a player's name is not a printable"},
      {Changed(good, "Ann Example\r\n", "Ann Example\n"), "malformed: a player's name"},
  };
  for (const auto& c : cases) {
    try {
      ReadScorePacket(c.text);
      ADD_FAILURE() << "taken: " << c.why;
    } catch (const Refusal& refusal) {
      // rfind with position 0 can match at the start alone, so a row gives just the opening words
      // of the reason.
      EXPECT_EQ(std::string(refusal.what()).rfind(c.why, 0), 0U)
          << "said: " << refusal.what() << "\nwanted: " << c.why;
    }
  }
  // A name of exactly the longest length and every high CP437 character is taken.
  const std::string longest =
      Changed(good, "Ann Example", std::string(kMaxNameBytes - 2, 'A') + "\x82\xfe");
  EXPECT_EQ(ReadScorePacket(longest).players[0].name.size(), kMaxNameBytes);
}

TEST(LeaguePackets, TablesAreReadAsStrictly) {
  const SigningKey key = league_test::Signer(league_test::kKeyHub);
  const std::string good = LeagueTableText(SampleTable(), key);
  EXPECT_THROW(ReadLeagueTable(good.substr(0, good.size() - 2)), Refusal);
  EXPECT_THROW(ReadLeagueTable(ScorePacketText(SamplePacket(), key)), Refusal);
  EXPECT_THROW(ReadLeagueTable(std::string(kMaxTableBytes + 1, '\n')), Refusal);
  // Gives the reason for the refusal, or the word taken, so a table that is let through fails the
  // comparison as well.
  const auto refusal = [](const std::string& text) {
    try {
      ReadLeagueTable(text);
    } catch (const Refusal& refused) {
      return std::string(refused.what());
    }
    return std::string("taken");
  };
  EXPECT_EQ(refusal(Changed(good, "TABLE 2", "TABLE 1")),
            "of another form, TANDRAL-TABLE 1: this league reads form 2 (TANDRAL-TABLE 2)");
  // The packet's line count is raised to 3, but just A and B are left before the signature.
  EXPECT_EQ(refusal(Changed(good, "\r\n1\r\n2\r\nA\r\n", "\r\n1\r\n3\r\nA\r\n")),
            "truncated: it ends inside a board's packet");
  // Here the packet count goes from 1 to 2. It is held against its limit before the packets are
  // read, or the reason would be a truncated file.
  EXPECT_EQ(refusal(Changed(good, "\r\n1\r\n2\r\nA\r\n", "\r\n2\r\n2\r\nA\r\n")),
            "malformed: the packet count is not a number up to 1");
  LeagueTable many = SampleTable();
  // One entry over the limit is refused, and the same table cut to exactly the limit is taken, so
  // the byte limit has to leave room for that many entries too.
  many.entries.resize(kMaxTableEntries + 1, many.entries[0]);
  EXPECT_THROW(ReadLeagueTable(LeagueTableText(many, key)), Refusal);
  many.entries.resize(kMaxTableEntries);
  EXPECT_EQ(ReadLeagueTable(LeagueTableText(many, key)).entries.size(), kMaxTableEntries)
      << "the largest table a hub makes fits the reader's limit";
}

TEST(LeaguePackets, NamesAreMadeFitForTheFiles) {
  // A control character becomes one space, and the space left by the DEL at the end is not
  // trimmed. ReadScorePacket refuses names with such characters or beyond the length, so they have
  // to be made fit before they are written.
  EXPECT_EQ(LeagueName("Ann\x1b[2J\x7f"), "Ann [2J ");
  EXPECT_EQ(LeagueName(std::string(150, 'n')).size(), kMaxNameBytes);
}

TEST(LeaguePackets, TheTableOrder) {
  // The order is higher score, then fewer days, then lower address, then name. e leads with 90, d
  // has its 50 in 2 days against 3, c has the lowest address of the rest, 1:1/1, and a comes
  // before b at the same address.
  std::vector<TableEntry> entries = {
      {"b", "", Address("1:1/2"), 50, 3}, {"a", "", Address("1:1/2"), 50, 3},
      {"c", "", Address("1:1/1"), 50, 3}, {"d", "", Address("1:1/9"), 50, 2},
      {"e", "", Address("1:1/9"), 90, 9},
  };
  std::sort(entries.begin(), entries.end(), TableOrder);
  std::string order;
  for (const TableEntry& entry : entries) order += entry.name;
  EXPECT_EQ(order, "edcab");
}

}  // namespace
