// The two files that travel between the boards: a member's score packet and the hub's league
// table, form 2. Plain text, one field a line, CR LF after each line:
//   TANDRAL-SCORES 2             TANDRAL-TABLE 2
//   league's name                league's name
//   sender's address             hub's address
//   month (MM-YYYY)              month (MM-YYYY)
//   sequence number              sequence number
//   sender's public key          recipient's address
//   key change or -              hub's public key
//   player count                 hub's key change or -
//   per player: name,            member count
//     month score, days          per member: address, board's name, public key, key change or -
//   signature                    entry count
//                                per entry: name, board's name, board's address, month score,
//                                  days
//                                packet count
//                                per packet: its line count, then its lines (the board's own
//                                  signed score packet of the month, byte for byte)
//                                signature
// A public key is 64 hex digits; a key change (see KeyChangeText) and a signature 128 hex
// digits, the signature the sender's of every byte before its line. Numbers are plain decimal
// digits; names are printable CP437.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "league/address.h"
#include "league/month.h"
#include "league/signing.h"

inline constexpr size_t kMaxPacketPlayers = 1000;  // a board sends its best
inline constexpr size_t kMaxPacketBytes = size_t{256} * 1024;
inline constexpr size_t kMaxTableEntries = 20000;  // the hub lists the league's best
inline constexpr size_t kMaxTableBytes = size_t{8} * 1024 * 1024;
inline constexpr std::int64_t kMaxScore = 9999999;
inline constexpr int kMaxDays = 31;

struct PlayerScore {
  std::string name;
  std::int64_t score = 0;
  int days = 0;
  bool operator==(const PlayerScore&) const = default;
};

struct ScorePacket {
  std::string league;
  FtnAddress sender;
  Month month;
  std::uint64_t sequence = 0;
  std::vector<PlayerScore> players;
  PublicKey key;          // read back: the key it says it is signed with
  std::string keyChange;  // empty for "-"
};

struct TableMember {
  FtnAddress address;
  std::string board;
  PublicKey key;
  std::string keyChange;  // empty for "-"
  bool operator==(const TableMember&) const = default;
};

struct TableEntry {
  std::string name;
  std::string board;
  FtnAddress address;
  std::int64_t score = 0;
  int days = 0;
  bool operator==(const TableEntry&) const = default;
};

struct LeagueTable {
  std::string league;
  FtnAddress hub;
  Month month;
  std::uint64_t sequence = 0;
  FtnAddress recipient;
  std::vector<TableEntry> entries;
  PublicKey hubKey;          // read back: the key it says it is signed with
  std::string hubKeyChange;  // empty for "-"
  std::vector<TableMember> members;
  std::vector<std::string> packets;  // each board's signed packet of the month, whole
};

// Why a file that came in is not taken.
struct Refusal : std::runtime_error {
  explicit Refusal(const std::string& why) : std::runtime_error(why) {}
};

// The texts, signed with the key (whose public half they carry). Names must be printable and
// at most kMaxNameBytes long, as LeagueName makes them.
std::string ScorePacketText(const ScorePacket& packet, const SigningKey& key);
std::string LeagueTableText(const LeagueTable& table, const SigningKey& key);

// A name as the league's files carry it: control characters become blanks, and it is cut to
// kMaxNameBytes.
std::string LeagueName(std::string_view name);

// The files read back, every line checked; raise Refusal for a file that is too big, truncated,
// malformed or of the earlier form. The signature is checked apart, once the sender's key is
// known.
ScorePacket ReadScorePacket(std::string_view content);
LeagueTable ReadLeagueTable(std::string_view content);
bool FileSignatureVerifies(std::string_view content, const PublicKey& key);

// The entries a table of these packets lists: every player of each, with the board's name
// `boardOf` gives, in TableOrder, cut to kMaxTableEntries.
std::vector<TableEntry> EntriesOf(const std::vector<ScorePacket>& packets,
                                  const std::function<std::string(const FtnAddress&)>& boardOf);

// The sequence number of a packet or table (its fifth line), read without further checks: for
// the board's own files waiting to be sent.
std::optional<std::uint64_t> SequenceOf(std::string_view content);
// The month line (the fourth) as it is written; empty when there is none.
std::string MonthLineOf(std::string_view content);

// The order of a table: the best month score first, then fewer days, then by board and name.
bool TableOrder(const TableEntry& a, const TableEntry& b);
