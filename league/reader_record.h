// What a reader of the league's files keeps of its own, apart from the files it took: the
// newest sequence it has taken of each board and month (league/taken), and the public key it
// trusts for each board (league/boards). Each file is replaced whole; a damaged one reads as
// missing, and its reader rebuilds it from the files it still holds.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "league/address.h"
#include "league/month.h"
#include "league/signing.h"

inline constexpr const char* kTakenFile = "league/taken";
inline constexpr const char* kBoardsFile = "league/boards";

// What was taken, by what it was of: "21:1/101 03-2024" for a board's scores of a month,
// "table 03-2024" for a hub's table of a month.
using TakenRecord = std::map<std::string, std::uint64_t>;
std::string TakenOf(const FtnAddress& board, const Month& month);
std::string TableTakenOf(const Month& month);
// The newest sequence taken of the board in any month.
std::uint64_t NewestOfBoard(const TakenRecord& taken, const FtnAddress& board);
// Raises a sequence, never lowers it.
void Took(TakenRecord& taken, const std::string& what, std::uint64_t sequence);

//   TANDRAL-TAKEN 2, then one line "WHAT SEQUENCE" each, then "end N" (N the lines before it).
// nullopt when the file is missing or damaged.
std::optional<TakenRecord> ReadTakenRecord(const std::string& path = kTakenFile);
void WriteTakenRecord(const TakenRecord& taken, const std::string& path = kTakenFile);

// A board's key as this reader trusts it, and the key league.cfg gave it when that was taken
// (none for one learned from the hub), so that a sysop's new line wins over what was learned.
struct TrustedKey {
  FtnAddress address;
  PublicKey key;
  std::optional<PublicKey> configured;
  bool operator==(const TrustedKey&) const = default;
};
//   TANDRAL-BOARDS 2, then "ADDRESS KEY CONFIGURED-KEY-or--" each, then "end N".
// nullopt when the file is missing or damaged.
std::optional<std::vector<TrustedKey>> ReadTrustedKeys(const std::string& path = kBoardsFile);
void WriteTrustedKeys(const std::vector<TrustedKey>& keys, const std::string& path = kBoardsFile);

// The keys as league.cfg sets them now over those trusted before: a configured key that is
// new or changed replaces what was trusted; others stay.
std::vector<TrustedKey> WithConfigured(std::vector<TrustedKey> trusted,
                                       const std::vector<TrustedKey>& configured);
const TrustedKey* FindTrusted(const std::vector<TrustedKey>& keys, const FtnAddress& address);
