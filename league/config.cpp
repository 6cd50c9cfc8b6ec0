// Reading league.cfg: its items, their checks, and the refusal of a file others can read.

#include "league/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "datafiles/descriptor.h"
#include "datafiles/strings.h"
#include "league/bounded_read.h"
#include "league/failure.h"

namespace {

// 65536 bytes. A larger file is refused by both readers below, not cut short.
constexpr size_t kMaxConfigBytes = size_t{64} * 1024;

// `line` 0 speaks of the file as a whole.
[[noreturn]] void Wrong(size_t line, const std::string& what) {
  const std::string where = line == 0 ? "" : " line " + std::to_string(line);
  throw LeagueFailure(std::string(kLeagueConfigFile) + where + ": " + what);
}

// Only spaces and tabs are trimmed; a line end would stay. For "  a b" followed by a tab, first is
// 2 and last is 4, so the three characters "a b" are returned; a blank text gives an empty string.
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
  // Calling this again on the second part peels off one field at a time, as MemberValue does. A
  // missing field comes back empty, which is what callers test for.
  return {trimmed.substr(0, blank), TrimSpace(std::string_view(trimmed).substr(blank))};
}

std::string NameValue(size_t line, const std::string& value, const char* what) {
  if (value.empty()) Wrong(line, std::string(what) + " is empty");
  // The limit counts bytes, not letters, so a name in a multi-byte encoding reaches it with fewer
  // than 100 letters.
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
  // The message gives the expected form and never the value, since a mistyped key is still mostly
  // the secret.
  if (!key) Wrong(line, "a key is 64 hexadecimal digits");
  return *key;
}

PublicKey PublicValue(size_t line, const std::string& value) {
  const std::optional<PublicKey> key = ParsePublicKeyHex(value);
  if (!key) Wrong(line, "a public key is 64 hexadecimal digits");
  return *key;
}

// Checks the form only. Whether the old key really made this signature is decided by the hub, in
// CheckKey, when a packet carries it.
std::string SignatureValue(size_t line, const std::string& value) {
  if (value.size() != kSignatureDigits ||
      value.find_first_not_of("0123456789abcdef") != std::string::npos) {
    Wrong(line, "a key change is 128 lower-case hexadecimal digits");
  }
  return value;
}

BoardKey BoardKeyValue(size_t line, const std::string& value) {
  const auto [address, key] = SplitWord(value);
  if (key.empty()) Wrong(line, "a boardkey line is: boardkey ADDRESS PUBLIC-KEY");
  return {AddressValue(line, address), PublicValue(line, key)};
}

// Trailing slashes are dropped so that names can be joined with one slash: "/var/out//" becomes
// "/var/out", while "/" alone stays as it is.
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

// Address and key are single words and the board's name is all that remains, so it may contain
// blanks. A line without a name passes the key test and is refused by NameValue as empty.
LeagueMember MemberValue(size_t line, const std::string& value) {
  const auto [address, rest] = SplitWord(value);
  const auto [key, board] = SplitWord(rest);
  if (key.empty()) Wrong(line, "a member line is: member ADDRESS PUBLIC-KEY BOARD-NAME");
  return {AddressValue(line, address), PublicValue(line, key), NameValue(line, board, "the board")};
}

// Two boards of one key could speak for each other.
void CheckMembers(const LeagueConfig& config) {
  if (config.members.empty()) Wrong(0, "a hub lists its members on member lines");
  for (size_t i = 0; i < config.members.size(); ++i) {
    const LeagueMember& member = config.members[i];
    const std::string named = "the member " + AddressText(member.address);
    // The hub's own line may keep its key from before a rekey: its packets carry the change.
    const bool own = member.address == config.address;
    if (!own && member.key == config.signingKey.publicKey) Wrong(0, named + " has the hub's key");
    // Each member is compared with the earlier ones only, which covers every pair once. The
    // address is tested before the key, so a line repeated in full is reported as listed twice.
    for (size_t j = 0; j < i; ++j) {
      const LeagueMember& other = config.members[j];
      if (member.address == other.address) Wrong(0, named + " is listed twice");
      if (member.key == other.key) {
        Wrong(0, named + " has the key of the member " + AddressText(other.address));
      }
    }
  }
}

// Runs after the last line is read, because items may come in any order and the board's role is
// known only once both address and hub are set. `seen` maps each keyword to its line, for the
// messages.
void CheckRoles(const LeagueConfig& config, const std::map<std::string, size_t>& seen) {
  for (const char* item :
       {"league", "leaguekey", "address", "board", "hub", "secretkey", "outbound", "inbound"}) {
    if (!seen.contains(item)) {
      Wrong(0, std::string("the item ") + item + " is missing" +
                   (std::string_view(item) == "secretkey"
                        ? " (tandleague newkey makes the board's key)"
                        : ""));
    }
  }
  // Every board of the league has the league key, so a board using it as its signing seed would
  // let all the others sign in its name.
  if (SameKey(config.signingKey.seed, config.leagueKey)) {
    Wrong(0, "the secret key is the league key");
  }
  if (IsHub(config)) {
    CheckMembers(config);
    if (seen.contains("hubkey")) Wrong(seen.at("hubkey"), "the hub has no hubkey line");
    if (seen.contains("boardkey")) Wrong(seen.at("boardkey"), "boardkey lines belong to members");
    return;
  }
  if (!config.hubKey) Wrong(0, "the item hubkey is missing");
  if (*config.hubKey == config.signingKey.publicKey) Wrong(0, "the hub's key is this board's");
  // The lookup cannot fail: members is filled only by a member line, and the parser records that
  // keyword in `seen` first.
  if (!config.members.empty()) Wrong(seen.at("member"), "member lines belong to the hub only");
}

[[noreturn]] void OpenToOthers(const std::string& path) {
  throw LeagueFailure(path +
                      " holds this board's secret key and others may read or write it; "
                      "make it private first: chmod g-w,o-rwx " +
                      path);
}

}  // namespace

bool IsPrintable(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    // Plain char may be signed: byte 0xE9 would then be -23 and count as a control code. Bytes
    // from 128 up pass, and so does an empty text, so callers test for emptiness themselves.
    const auto code = static_cast<unsigned char>(ch);
    return code < 32 || code == 127;
  });
}

bool IsHub(const LeagueConfig& config) {
  // The whole address is compared, point included: 2:5020/30.1 is not the hub 2:5020/30.
  return config.address == config.hub;
}

// The pointer leads into config.members, so it holds only while that configuration lives and its
// list is unchanged; null means not listed.
const LeagueMember* FindMember(const LeagueConfig& config, const FtnAddress& address) {
  for (const LeagueMember& member : config.members) {
    if (member.address == address) return &member;
  }
  return nullptr;
}

bool SendsScores(const LeagueConfig& config) {
  return !IsHub(config) || FindMember(config, config.address) != nullptr;
}

// Works line by line: the first word picks the item, a helper checks its value, and the first
// error ends the parse by raising. Items left out keep their defaults until CheckRoles decides
// which were required.
LeagueConfig ParseLeagueConfig(std::string_view text) {
  LeagueConfig config;
  std::map<std::string, size_t> seen;
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t number = 1; number <= lines.size(); ++number) {
    const std::string& line = lines[number - 1];
    const auto [word, value] = SplitWord(line);
    // A comment sign counts only at the start of a line; after a value it is part of that value.
    if (word.empty() || word.front() == '#' || word.front() == ';') continue;
    const std::string keyword = Lower(word);
    if (keyword != "member" && keyword != "boardkey" && seen.contains(keyword)) {
      Wrong(number, "the item " + keyword + " is given twice");
    }
    // emplace leaves an existing entry alone, so for repeated member or boardkey lines the first
    // one's number is kept and named by CheckRoles.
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
    } else if (keyword == "secretkey") {
      // The public key is derived from the seed here, so the two halves cannot disagree in the
      // file.
      config.signingKey = SigningKeyOf(KeyValue(number, value));
    } else if (keyword == "keychange") {
      config.keyChange = SignatureValue(number, value);
    } else if (keyword == "hubkey") {
      config.hubKey = PublicValue(number, value);
    } else if (keyword == "boardkey") {
      config.boardKeys.push_back(BoardKeyValue(number, value));
    } else if (keyword == "memberkey") {
      // The old keyword is recognised only to explain the change, where "unknown item" would leave
      // the sysop guessing.
      Wrong(number,
            "memberkey is of the league's earlier form (1); in form 2 each board signs with "
            "a key of its own: tandleague newkey, then the hub lists the public key");
    } else if (keyword == "outbound") {
      config.outbound = FolderValue(number, value);
    } else if (keyword == "inbound") {
      config.inbound = FolderValue(number, value);
    } else if (keyword == "ansibulletin") {
      config.ansiBulletin = PathValue(number, value);
    } else if (keyword == "plainbulletin") {
      config.plainBulletin = PathValue(number, value);
    } else if (keyword == "lastansibulletin") {
      config.lastAnsiBulletin = PathValue(number, value);
    } else if (keyword == "lastplainbulletin") {
      config.lastPlainBulletin = PathValue(number, value);
    } else if (keyword == "member") {
      config.members.push_back(MemberValue(number, value));
    } else {
      // The line may be a key pasted on its own: nothing of it is shown.
      Wrong(number, "unknown item");
    }
  }
  CheckRoles(config, seen);
  return config;
}

std::optional<LeagueConfig> ReadLeagueConfig(const std::string& path) {
  const BoundedRead file = ReadBounded(path, kMaxConfigBytes);
  // Only a missing file means "in no league". Any other failure raises, so an unreadable
  // configuration is not mistaken for having none.
  if (file.status == ReadStatus::kMissing) return std::nullopt;
  if (file.status != ReadStatus::kRead) {
    throw LeagueFailure("cannot read " + path + ": " + file.error);
  }
  // Group read is allowed: mode 0640 passes, while 0644 and 0660 are refused. The mode comes from
  // the same open descriptor as the content, so it belongs to the file that was read.
  if ((file.mode & (S_IWGRP | S_IROTH | S_IWOTH)) != 0) OpenToOthers(path);
  return ParseLeagueConfig(file.content);
}

// Copies the text line by line, swapping the two items where they stand. It does not parse the
// configuration, so it also works on an empty or unfinished one.
std::string WithSigningKey(std::string_view text, const SigningKey& key,
                           const std::string& keyChange) {
  const std::string lineEnd(text.empty() ? "\n" : LineEndOf(text));
  std::string out;
  bool keyWritten = false;
  // With no key change this starts as done, so old keychange lines are dropped below and none is
  // added at the end.
  bool changeWritten = keyChange.empty();
  size_t start = 0;
  while (start < text.size()) {
    const size_t newline = text.find('\n', start);
    // The line keeps its own newline, and a last line without one runs to the end of the text.
    const size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    const std::string_view whole = text.substr(start, end - start);
    start = end;
    const std::string keyword = Lower(SplitWord(whole).first);
    if (keyword == "secretkey") {
      // Only the first secretkey line is replaced; further ones are dropped, since the parser
      // refuses an item given twice.
      if (!keyWritten) out.append("secretkey ").append(SeedHexForConfig(key)).append(lineEnd);
      keyWritten = true;
    } else if (keyword == "keychange") {
      if (!changeWritten) out.append("keychange ").append(keyChange).append(lineEnd);
      changeWritten = true;
    } else {
      // Commented-out items land here too: "#secretkey" is a different first word.
      out += whole;
    }
  }
  // Without this, an item added below would run on from an unfinished last line.
  if (!out.empty() && out.back() != '\n') out += lineEnd;
  if (!keyWritten) out.append("secretkey ").append(SeedHexForConfig(key)).append(lineEnd);
  if (!changeWritten) out.append("keychange ").append(keyChange).append(lineEnd);
  return out;
}

std::string ReadConfigText(const std::string& path) {
  const BoundedRead file = ReadBounded(path, kMaxConfigBytes);
  // Here a missing file is an empty text, so that a first key can be written before there is a
  // league.cfg.
  if (file.status == ReadStatus::kMissing) return "";
  if (file.status != ReadStatus::kRead) {
    throw LeagueFailure("cannot read " + path + ": " + file.error);
  }
  if ((file.mode & (S_IWGRP | S_IROTH | S_IWOTH)) != 0) OpenToOthers(path);
  return file.content;
}

void WriteConfigText(const std::string& text, const std::string& path) {
  // Made private before the secret is in it, and put in place whole.
  const std::string temp = path + ".new";
  ::unlink(temp.c_str());
  {
    // O_EXCL makes the open fail if the name exists again after the unlink, so the secret goes
    // only into a file created here.
    const Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    // The order matters: fchmod sets 0600 whatever the umask, before any byte is written, and
    // fsync comes before the rename, so that league.cfg is not replaced by a file whose data has
    // not reached the disk.
    if (fd.Get() < 0 || ::fchmod(fd.Get(), 0600) != 0 ||
        ::write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::fsync(fd.Get()) != 0) {
      // The reason is saved first because unlink may change errno.
      const std::string why = std::strerror(errno);
      ::unlink(temp.c_str());
      throw LeagueFailure("cannot write " + temp + ": " + why);
    }
  }
  // rename swaps the file in one step: a reader sees the old text or the new, and if it fails the
  // old league.cfg is still there.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    throw LeagueFailure("cannot replace " + path + ": " + why);
  }
}
