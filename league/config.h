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

inline constexpr const char* kDefaultLastAnsiBulletin = "leaglast.ans";
inline constexpr const char* kDefaultLastPlainBulletin = "leaglast.txt";

// One line per item, a keyword and its value ("league Tandral Cup"); blank lines and lines
// that begin with # or ; are comments. Keywords in any case, each once but `member` and
// `boardkey`:
//   league     the league's name, the same on every board
//   leaguekey  the league's key, 64 hex digits, the same on every board: it seeds the deals
//   address    this board's FTN address, zone:net/node[.point]
//   board      this board's name
//   hub        the hub's address (the hub gives its own)
//   secretkey  this board's own signing key, 64 hex digits, that never leaves it
//              (tandleague newkey writes it)
//   keychange  after tandleague rekey: the old key's signature of the new public key
//   hubkey     members: the hub's public key, 64 hex digits
//   boardkey   members, any number: ADDRESS PUBLIC-KEY, a board's key as this sysop sets it
//   outbound   the mailer's outbound folder for this board's zone (BinkleyTerm style)
//   inbound    the mailer's inbound folder where the league's files arrive
//   member     the hub only, once per member: address, public key, the board's name
//   ansibulletin, plainbulletin          where rankbul writes this month's league bulletins
//   lastansibulletin, lastplainbulletin  and last month's
struct LeagueMember {
  FtnAddress address;
  PublicKey key;
  std::string board;
};

struct BoardKey {
  FtnAddress address;
  PublicKey key;
};

struct LeagueConfig {
  std::string league;
  SecretKey leagueKey;
  FtnAddress address;
  std::string board;
  FtnAddress hub;
  SigningKey signingKey;
  std::string keyChange;  // 128 hex digits, or empty
  std::optional<PublicKey> hubKey;
  std::string outbound;
  std::string inbound;
  std::vector<LeagueMember> members;
  std::vector<BoardKey> boardKeys;
  std::string ansiBulletin = kDefaultAnsiBulletin;
  std::string plainBulletin = kDefaultPlainBulletin;
  std::string lastAnsiBulletin = kDefaultLastAnsiBulletin;
  std::string lastPlainBulletin = kDefaultLastPlainBulletin;
};

// The longest name of a league, a board or a player that the league's files carry.
inline constexpr size_t kMaxNameBytes = 100;
// Whether a name or path has no control characters, as league.cfg and the league's files
// take them.
bool IsPrintable(std::string_view text);

bool IsHub(const LeagueConfig& config);
// Whether this board sends scores: every member, and a hub that lists itself as a member.
bool SendsScores(const LeagueConfig& config);
const LeagueMember* FindMember(const LeagueConfig& config, const FtnAddress& address);

// The configuration, checked whole; raises LeagueFailure naming the line that is wrong (never
// a key's digits).
LeagueConfig ParseLeagueConfig(std::string_view text);
// league.cfg read and checked; nullopt when there is none. Raises LeagueFailure when it cannot
// be read, is wrong, or its group or others may write it or others may read it: it holds
// the board's secret key.
std::optional<LeagueConfig> ReadLeagueConfig(const std::string& path = kLeagueConfigFile);

// The text of league.cfg with its secretkey and keychange items given these values (each
// line replaced where it is, added at the end otherwise; an empty keychange drops the item),
// every other byte kept.
std::string WithSigningKey(std::string_view text, const SigningKey& key,
                           const std::string& keyChange);
// league.cfg's text as it is on disk (empty when there is none), for WithSigningKey, refused
// as ReadLeagueConfig refuses a file open to others; then written back with mode 0600.
std::string ReadConfigText(const std::string& path = kLeagueConfigFile);
void WriteConfigText(const std::string& text, const std::string& path = kLeagueConfigFile);
