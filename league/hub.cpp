// The hub's run: packets checked and held per board and month, each month's table made and
// sent.

#include "league/hub.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "league/bounded_read.h"
#include "league/failure.h"
#include "league/member.h"
#include "league/packets.h"
#include "league/reader_record.h"
#include "league/spool.h"

namespace fs = std::filesystem;

namespace {

struct Held {
  std::string content;
  ScorePacket packet;
};
// Each month's packets, by board.
using HeldMonths = std::map<Month, std::map<FtnAddress, Held>>;

std::string MonthDigits(const Month& month) {
  const std::string text = MonthText(month);
  return text.substr(3) + text.substr(0, 2);
}

std::string HeldPath(const FtnAddress& board, const Month& month) {
  return std::string(kHeldFolder) + "/" + AddressStem(board) + "-" + MonthDigits(month) + "." +
         std::string(kPacketExtension);
}

// The sequence of the last table of the month written for the member.
std::string SentPath(const FtnAddress& member, const Month& month) {
  return std::string(kHeldFolder) + "/" + AddressStem(member) + "-" + MonthDigits(month) + ".snt";
}

// The hub keeps the month before its own and every later one it takes.
bool IsKept(const Month& month, std::time_t now) {
  return month >= PreviousMonth(MonthAt(now));
}

std::vector<TrustedKey> MemberKeys(const LeagueConfig& config) {
  std::vector<TrustedKey> configured;
  for (const LeagueMember& member : config.members) {
    configured.push_back({member.address, member.key, member.key});
  }
  std::vector<TrustedKey> keys =
      WithConfigured(ReadTrustedKeys().value_or(std::vector<TrustedKey>{}), configured);
  std::erase_if(keys, [&](const TrustedKey& key) { return !FindMember(config, key.address); });
  return keys;
}

// The packets taken on earlier runs, of the boards still listed and the months still kept;
// a file that is damaged is as good as none, and what was taken stays refused all the same.
HeldMonths LoadHeld(const LeagueConfig& config, std::time_t now) {
  HeldMonths held;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(kHeldFolder, error)) {
    const std::string path = entry.path().string();
    if (!path.ends_with("." + std::string(kPacketExtension))) continue;
    const BoundedRead file = ReadBounded(path, kMaxPacketBytes);
    if (file.status != ReadStatus::kRead) continue;
    try {
      ScorePacket packet = ReadScorePacket(file.content);
      if (FindMember(config, packet.sender) == nullptr ||
          !FileSignatureVerifies(file.content, packet.key) ||
          path != HeldPath(packet.sender, packet.month)) {
        continue;
      }
      if (!IsKept(packet.month, now)) {
        fs::remove(path, error);
        continue;
      }
      const Month month = packet.month;
      const FtnAddress sender = packet.sender;
      held[month][sender] = {file.content, std::move(packet)};
    } catch (const Refusal&) {
    }
  }
  return held;
}

TakenRecord LoadTaken(const HeldMonths& held, std::time_t now) {
  if (std::optional<TakenRecord> taken = ReadTakenRecord()) return *taken;
  TakenRecord taken;
  for (const auto& [month, boards] : held) {
    for (const auto& [board, file] : boards) {
      Took(taken, TakenOf(board, month), file.packet.sequence);
    }
  }
  WriteTakenRecord(taken);
  LogLeague(now, std::string("rebuilt ") + kTakenFile + " from the packets held");
  return taken;
}

// Every check of a packet but its sequence and key; raises Refusal with the reason.
ScorePacket CheckPacket(const LeagueConfig& config, std::string_view content, std::time_t now) {
  ScorePacket packet = ReadScorePacket(content);
  if (FindMember(config, packet.sender) == nullptr) {
    throw Refusal("from " + AddressText(packet.sender) + ", which is not a member");
  }
  if (!FileSignatureVerifies(content, packet.key)) throw Refusal("its signature does not verify");
  if (packet.league != config.league) throw Refusal("of another league");
  if (!IsNearMonth(packet.month, now)) {
    throw Refusal("of another month, " + MonthText(packet.month));
  }
  return packet;
}

// The board's key as trusted, or the new key its trusted one signed over to; raises Refusal.
void CheckKey(const LeagueConfig& config, std::vector<TrustedKey>& keys, const ScorePacket& packet,
              std::time_t now) {
  auto found = std::find_if(keys.begin(), keys.end(),
                            [&](const TrustedKey& key) { return key.address == packet.sender; });
  if (found == keys.end()) throw Refusal("from a board without a key");
  if (found->key == packet.key) return;
  const std::string change = KeyChangeText(config.league, AddressText(packet.sender), packet.key);
  if (packet.keyChange.empty() || !SignatureVerifies(change, packet.keyChange, found->key)) {
    throw Refusal("signed with a key that is not the board's " + AddressText(packet.sender));
  }
  found->key = packet.key;
  WriteTrustedKeys(keys);
  LogLeague(now, "took the new key of " + AddressText(packet.sender) + ", " +
                     PublicKeyHex(packet.key) + ", signed with its old one");
}

int TakePackets(const LeagueConfig& config, std::vector<TrustedKey>& keys, HeldMonths& held,
                TakenRecord& taken, std::time_t now, int& refused) {
  std::vector<Arrival<ScorePacket>> good = CheckArrivals(
      config.inbound, kPacketExtension, kMaxPacketBytes, now,
      [&](std::string_view content) { return CheckPacket(config, content, now); }, refused);
  // Oldest first, so that two packets of one board that came together are both taken in turn.
  std::stable_sort(good.begin(), good.end(), [](const auto& a, const auto& b) {
    return a.checked.sequence < b.checked.sequence;
  });
  int takenCount = 0;
  for (Arrival<ScorePacket>& arrival : good) {
    const ScorePacket& packet = arrival.checked;
    const std::uint64_t newest = NewestOfBoard(taken, packet.sender);
    try {
      if (packet.sequence <= newest) {
        throw Refusal("not newer than what was taken of " + AddressText(packet.sender) +
                      " (sequence " + std::to_string(packet.sequence) + ", taken " +
                      std::to_string(newest) + ")");
      }
      CheckKey(config, keys, packet, now);
    } catch (const Refusal& refusal) {
      Refuse(arrival.path, refusal.what(), now);
      ++refused;
      continue;
    }
    ReplaceLeagueFile(HeldPath(packet.sender, packet.month), arrival.content);
    Took(taken, TakenOf(packet.sender, packet.month), packet.sequence);
    WriteTakenRecord(taken);
    LogLeague(now, "took the scores of " + AddressText(packet.sender) + " for " +
                       MonthText(packet.month) + " (sequence " + std::to_string(packet.sequence) +
                       ", " + std::to_string(packet.players.size()) + " players)");
    RemoveArrival(arrival.path);
    const Month month = packet.month;
    const FtnAddress sender = packet.sender;
    held[month][sender] = {std::move(arrival.content), std::move(arrival.checked)};
    ++takenCount;
  }
  return takenCount;
}

// The newest key change a board's held packets carry for its trusted key.
std::string KeyChangeOf(const HeldMonths& held, const TrustedKey& key) {
  // Newest month first; a reversed view of the map is beyond the checker's compiler.
  // NOLINTNEXTLINE(modernize-loop-convert)
  for (auto newest = held.rbegin(); newest != held.rend(); ++newest) {
    const auto& boards = newest->second;
    const auto found = boards.find(key.address);
    if (found != boards.end() && found->second.packet.key == key.key) {
      return found->second.packet.keyChange;
    }
  }
  return "";
}

LeagueTable MakeTable(const LeagueConfig& config, const std::vector<TrustedKey>& keys,
                      const HeldMonths& held, const Month& month) {
  LeagueTable table;
  table.league = config.league;
  table.hub = config.address;
  table.month = month;
  table.hubKey = config.signingKey.publicKey;
  table.hubKeyChange = config.keyChange;
  std::vector<ScorePacket> packets;
  const std::map<FtnAddress, Held>& boards = held.at(month);
  for (const LeagueMember& member : config.members) {
    const TrustedKey* key = FindTrusted(keys, member.address);
    if (key == nullptr) continue;
    table.members.push_back({member.address, member.board, key->key, KeyChangeOf(held, *key)});
    const auto found = boards.find(member.address);
    if (found == boards.end()) continue;
    packets.push_back(found->second.packet);
    table.packets.push_back(found->second.content);
  }
  table.entries = EntriesOf(packets, [&](const FtnAddress& board) {
    const LeagueMember* member = FindMember(config, board);
    return member == nullptr ? std::string() : member->board;
  });
  return table;
}

// A newer packet with the same scores changes no standing: the table held still proves it.
bool SameStanding(const std::optional<LeagueTable>& before, const LeagueTable& table) {
  return before && before->entries == table.entries && before->members == table.members;
}

// A changed standing goes to every member; an unchanged one to the members that have not had
// it yet (one newly listed). The hub's own copy is written last, so a run that fails on the
// way sends the table again to all on the next.
int SendTable(const LeagueConfig& config, LeagueTable table, std::time_t now) {
  const std::optional<LeagueTable> before = ReadMonthTable(config, table.month);
  const bool changed = !SameStanding(before, table);
  std::vector<const LeagueMember*> recipients;
  for (const LeagueMember& member : config.members) {
    if (member.address == config.address) continue;
    if (changed || ReadSequenceFile(SentPath(member.address, table.month)) < before->sequence) {
      recipients.push_back(&member);
    }
  }
  if (!changed && recipients.empty()) return 0;
  table.sequence = changed ? NextSequence(now) : before->sequence;
  table.recipient = config.address;
  const std::string own = LeagueTableText(table, config.signingKey);
  if (own.size() > kMaxTableBytes) {
    LogLeague(now, "the league table of " + MonthText(table.month) + " is over " +
                       std::to_string(kMaxTableBytes) + " bytes: not sent");
    return 0;
  }
  for (const LeagueMember* recipient : recipients) {
    const LeagueMember& member = *recipient;
    table.recipient = member.address;
    const std::string name = FileNameFor(member.address, table.sequence, kTableExtension);
    WriteOutFile(MemberOutFolder(member.address), name, LeagueTableText(table, config.signingKey));
    LogLeague(now, "sent the league table of " + MonthText(table.month) + " (sequence " +
                       std::to_string(table.sequence) + ", " +
                       std::to_string(table.entries.size()) + " players) to " +
                       AddressText(member.address) + " as " + name);
    WriteSequenceFile(SentPath(member.address, table.month), table.sequence);
  }
  if (changed) ReplaceLeagueFile(TablePath(table.month), own);
  return static_cast<int>(recipients.size());
}

void DropOldTables(std::time_t now) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(kTablesFolder, error)) {
    const std::string name = entry.path().filename().string();
    const std::optional<Month> month =
        name.size() == 11 ? ParseMonth(name.substr(5, 2) + "-" + name.substr(0, 4)) : std::nullopt;
    if (month && *month < PreviousMonth(PreviousMonth(MonthAt(now)))) {
      fs::remove(entry.path(), error);
    }
  }
}

}  // namespace

HubOutcome RunHub(const LeagueConfig& config, std::time_t now, const std::function<bool()>& wait) {
  if (!IsHub(config)) throw LeagueFailure("this board is not the league's hub");
  HubOutcome outcome;
  const FileLock lock = LockLeagueFiles(wait);
  std::vector<TrustedKey> keys = MemberKeys(config);
  if (ReadTrustedKeys() != keys) WriteTrustedKeys(keys);
  HeldMonths held = LoadHeld(config, now);
  TakenRecord taken = LoadTaken(held, now);
  outcome.taken = TakePackets(config, keys, held, taken, now, outcome.refused);
  for (const auto& [month, boards] : held) {
    if (!boards.empty()) {
      outcome.sent += SendTable(config, MakeTable(config, keys, held, month), now);
    }
  }
  DropOldTables(now);
  for (const LeagueMember& member : config.members) {
    if (member.address == config.address) continue;
    if (RefreshOutbound(config, member.address, MemberOutFolder(member.address), kTableExtension) ==
        OutboundState::kBusy) {
      ++outcome.waiting;
    }
  }
  return outcome;
}
