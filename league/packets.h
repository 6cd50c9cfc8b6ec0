// The two files that travel between the boards: a member's score packet and the hub's league
// table. Plain text, one field a line, CR LF after each line:
//   TANDRAL-SCORES 1         TANDRAL-TABLE 1
//   league's name            league's name
//   sender's address         hub's address
//   month (MM-YYYY)          month (MM-YYYY)
//   sequence number          sequence number
//   player count             recipient's address
//   per player: name,        entry count
//     month score, days      per entry: name, board's name, board's address, month score, days
//   tag                      tag
// The tag (64 hex digits, see TagHex) is of every byte before its line. Numbers are plain
// decimal digits; names are printable CP437.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "league/address.h"
#include "league/signing.h"
#include "league/month.h"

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
};

// Why a file that came in is not taken.
struct Refusal : std::runtime_error {
  explicit Refusal(const std::string& why) : std::runtime_error(why) {}
};

// The texts, tagged with the key. Names must be printable and at most kMaxNameBytes long, as
// LeagueName makes them.
std::string ScorePacketText(const ScorePacket& packet, const SecretKey& key);
std::string LeagueTableText(const LeagueTable& table, const SecretKey& key);

// A name as the league's files carry it: control characters become blanks, and it is cut to
// kMaxNameBytes.
std::string LeagueName(std::string_view name);

// The files read back, every line checked; raise Refusal for a file that is too big, truncated
// or malformed. The tag is checked apart, once the sender's key is known.
ScorePacket ReadScorePacket(std::string_view content);
LeagueTable ReadLeagueTable(std::string_view content);
bool FileTagVerifies(std::string_view content, const SecretKey& key);

// The sequence number of a packet or table (its fifth line), read without further checks: for
// the board's own files waiting to be sent.
std::optional<std::uint64_t> SequenceOf(std::string_view content);

// The order of a table: the best month score first, then fewer days, then by board and name.
bool TableOrder(const TableEntry& a, const TableEntry& b);
