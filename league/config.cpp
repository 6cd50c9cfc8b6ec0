// Reading league.cfg: its items, their checks, and the refusal of a file others can read.

#include "league/config.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "datafiles/strings.h"
#include "league/bounded_read.h"
#include "league/failure.h"

namespace {

constexpr size_t kMaxConfigBytes = size_t{64} * 1024;

// `line` 0 speaks of the file as a whole.
[[noreturn]] void Wrong(size_t line, const std::string& what) {
  const std::string where = line == 0 ? "" : " line " + std::to_string(line);
  throw LeagueFailure(std::string(kLeagueConfigFile) + where + ": " + what);
}

std::string TrimSpace(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The first word of `text` and what follows it, trimmed.
std::pair<std::string, std::string> SplitWord(std::string_view text) {
  const std::string trimmed = TrimSpace(text);
  const size_t blank = trimmed.find_first_of(" \t");
  if (blank == std::string::npos) return {trimmed, ""};
  return {trimmed.substr(0, blank), TrimSpace(std::string_view(trimmed).substr(blank))};
}

// The leading letters of a word that is no item, at most 16: enough to see the typing mistake,
// never the value glued to it ("leaguekey=..." shows "leaguekey").
std::string LeadingLetters(std::string_view word) {
  constexpr size_t kMostShown = 16;
  const auto letter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
  size_t n = 0;
  while (n < word.size() && n < kMostShown && letter(word[n])) ++n;
  return std::string(word.substr(0, n));
}

std::string NameValue(size_t line, const std::string& value, const char* what) {
  if (value.empty()) Wrong(line, std::string(what) + " is empty");
  if (value.size() > kMaxNameBytes || !IsPrintable(value)) {
    Wrong(line, std::string(what) + " must be printable and at most " +
                    std::to_string(kMaxNameBytes) + " characters");
  }
  return value;
}

FtnAddress AddressValue(size_t line, const std::string& value) {
  const std::optional<FtnAddress> address = ParseAddress(value);
  if (!address) Wrong(line, "an address is zone:net/node or zone:net/node.point");
  return *address;
}

SecretKey KeyValue(size_t line, const std::string& value) {
  std::optional<SecretKey> key = ParseKeyHex(value);
  if (!key) Wrong(line, "a key is 64 hexadecimal digits");
  return *key;
}

std::string FolderValue(size_t line, const std::string& value) {
  if (value.empty() || value.front() != '/') Wrong(line, "a folder is an absolute path");
  std::string folder = value;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// A file's path, absolute or from the door's directory.
std::string PathValue(size_t line, const std::string& value) {
  if (value.empty() || !IsPrintable(value)) Wrong(line, "a path is a printable line");
  return value;
}

LeagueMember MemberValue(size_t line, const std::string& value) {
  const auto [address, rest] = SplitWord(value);
  const auto [key, board] = SplitWord(rest);
  if (key.empty()) Wrong(line, "a member line is: member ADDRESS KEY BOARD-NAME");
  return {AddressValue(line, address), KeyValue(line, key), NameValue(line, board, "the board")};
}

// A member key that another member or the league holds too would let them send in its name.
void CheckMembers(const LeagueConfig& config) {
  if (config.members.empty()) Wrong(0, "a hub lists its members on member lines");
  for (size_t i = 0; i < config.members.size(); ++i) {
    const LeagueMember& member = config.members[i];
    const std::string named = "the member " + AddressText(member.address);
    if (SameKey(member.key, config.leagueKey)) Wrong(0, named + " has the league key");
    for (size_t j = 0; j < i; ++j) {
      const LeagueMember& other = config.members[j];
      if (member.address == other.address) Wrong(0, named + " is listed twice");
      if (SameKey(member.key, other.key)) {
        Wrong(0, named + " has the key of the member " + AddressText(other.address));
      }
    }
  }
}

void CheckRoles(const LeagueConfig& config, const std::map<std::string, size_t>& seen) {
  for (const char* item :
       {"league", "leaguekey", "address", "board", "hub", "outbound", "inbound"}) {
    if (!seen.contains(item)) Wrong(0, std::string("the item ") + item + " is missing");
  }
  if (IsHub(config)) {
    CheckMembers(config);
    return;
  }
  if (!config.memberKey) Wrong(0, "the item memberkey is missing");
  if (SameKey(*config.memberKey, config.leagueKey)) Wrong(0, "the member key is the league key");
  if (!config.members.empty()) Wrong(seen.at("member"), "member lines belong to the hub only");
}

}  // namespace

bool IsPrintable(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    const auto code = static_cast<unsigned char>(ch);
    return code < 32 || code == 127;
  });
}

bool IsHub(const LeagueConfig& config) {
  return config.address == config.hub;
}

const LeagueMember* FindMember(const LeagueConfig& config, const FtnAddress& address) {
  for (const LeagueMember& member : config.members) {
    if (member.address == address) return &member;
  }
  return nullptr;
}

const SecretKey* OwnMemberKey(const LeagueConfig& config) {
  if (config.memberKey) return &*config.memberKey;
  const LeagueMember* self = FindMember(config, config.address);
  return self == nullptr ? nullptr : &self->key;
}

LeagueConfig ParseLeagueConfig(std::string_view text) {
  LeagueConfig config;
  std::map<std::string, size_t> seen;
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t number = 1; number <= lines.size(); ++number) {
    const std::string& line = lines[number - 1];
    const auto [word, value] = SplitWord(line);
    if (word.empty() || word.front() == '#' || word.front() == ';') continue;
    const std::string keyword = Lower(word);
    if (keyword != "member" && seen.contains(keyword)) {
      Wrong(number, "the item " + keyword + " is given twice");
    }
    seen.emplace(keyword, number);
    if (keyword == "league") {
      config.league = NameValue(number, value, "the league's name");
    } else if (keyword == "leaguekey") {
      config.leagueKey = KeyValue(number, value);
    } else if (keyword == "address") {
      config.address = AddressValue(number, value);
    } else if (keyword == "board") {
      config.board = NameValue(number, value, "the board's name");
    } else if (keyword == "hub") {
      config.hub = AddressValue(number, value);
    } else if (keyword == "memberkey") {
      config.memberKey = KeyValue(number, value);
    } else if (keyword == "outbound") {
      config.outbound = FolderValue(number, value);
    } else if (keyword == "inbound") {
      config.inbound = FolderValue(number, value);
    } else if (keyword == "ansibulletin") {
      config.ansiBulletin = PathValue(number, value);
    } else if (keyword == "plainbulletin") {
      config.plainBulletin = PathValue(number, value);
    } else if (keyword == "member") {
      config.members.push_back(MemberValue(number, value));
    } else {
      Wrong(number, "unknown item " + LeadingLetters(keyword));
    }
  }
  CheckRoles(config, seen);
  return config;
}

std::optional<LeagueConfig> ReadLeagueConfig(const std::string& path) {
  const BoundedRead file = ReadBounded(path, kMaxConfigBytes);
  if (file.status == ReadStatus::kMissing) return std::nullopt;
  if (file.status != ReadStatus::kRead) {
    throw LeagueFailure("cannot read " + path + ": " + file.error);
  }
  if ((file.mode & (S_IROTH | S_IWOTH)) != 0) {
    throw LeagueFailure(path +
                        " holds the league's keys and is open to every user of this machine; "
                        "make it private first: chmod o-rwx " +
                        path);
  }
  return ParseLeagueConfig(file.content);
}
