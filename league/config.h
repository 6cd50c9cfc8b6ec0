// Joining a league: league.cfg in the door's directory. Without it the board is in no league.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/address.h"
#include "league/signing.h"

inline constexpr const char* kLeagueConfigFile = "league.cfg";
// The league's bulletins when league.cfg names none, in the door's directory.
inline constexpr const char* kDefaultAnsiBulletin = "leagbull.ans";
inline constexpr const char* kDefaultPlainBulletin = "leagbull.txt";

// One line per item, a keyword and its value ("league Tandral Cup"); blank lines and lines
// that begin with # or ; are comments. Keywords in any case, each once but `member`:
//   league     the league's name, the same on every board
//   leaguekey  the league's key, 64 hex digits, the same on every board: it seeds the deals
//   address    this board's FTN address, zone:net/node[.point]
//   board      this board's name
//   hub        the hub's address (the hub gives its own)
//   memberkey  this board's own key, 64 hex digits, that only it and the hub hold (members)
//   outbound   the mailer's outbound folder for this board's zone (BinkleyTerm style)
//   inbound    the mailer's inbound folder where the league's files arrive
//   member     the hub only, once per member: address, key, the board's name
//   ansibulletin   where rankbul writes the league's ANSI bulletin (leagbull.ans)
//   plainbulletin  where rankbul writes the league's plain bulletin (leagbull.txt)
struct LeagueMember {
  FtnAddress address;
  SecretKey key;
  std::string board;
};

struct LeagueConfig {
  std::string league;
  SecretKey leagueKey;
  FtnAddress address;
  std::string board;
  FtnAddress hub;
  std::optional<SecretKey> memberKey;
  std::string outbound;
  std::string inbound;
  std::vector<LeagueMember> members;
  std::string ansiBulletin = kDefaultAnsiBulletin;
  std::string plainBulletin = kDefaultPlainBulletin;
};

// The longest name of a league, a board or a player that the league's files carry.
inline constexpr size_t kMaxNameBytes = 100;
// Whether a name or path has no control characters, as league.cfg and the league's files
// take them.
bool IsPrintable(std::string_view text);

bool IsHub(const LeagueConfig& config);
// The key this board's scores are tagged with: its member key, or on a hub that plays, its
// own member line's.
const SecretKey* OwnMemberKey(const LeagueConfig& config);
const LeagueMember* FindMember(const LeagueConfig& config, const FtnAddress& address);

// The configuration, checked whole; raises LeagueFailure naming the line that is wrong (never
// a key's digits).
LeagueConfig ParseLeagueConfig(std::string_view text);
// league.cfg read and checked; nullopt when there is none. Raises LeagueFailure when it cannot
// be read, is wrong, or can be read or written by every user of the machine: it holds keys.
std::optional<LeagueConfig> ReadLeagueConfig(const std::string& path = kLeagueConfigFile);
