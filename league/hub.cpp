// The hub's run: packets checked and held, the table made and sent.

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
#include "league/spool.h"

namespace fs = std::filesystem;

namespace {

using Held = Arrival<ScorePacket>;
using HeldPackets = std::map<FtnAddress, Held>;

std::string HeldPath(const FtnAddress& board) {
  return std::string(kHeldFolder) + "/" + AddressStem(board) + "." + std::string(kPacketExtension);
}

// The packets taken on earlier runs, of the boards still listed.
HeldPackets LoadHeld(const LeagueConfig& config) {
  HeldPackets held;
  for (const LeagueMember& member : config.members) {
    const std::string path = HeldPath(member.address);
    const BoundedRead file = ReadBounded(path, kMaxPacketBytes);
    if (file.status != ReadStatus::kRead) continue;
    try {
      held[member.address] = {path, file.content, ReadScorePacket(file.content)};
    } catch (const Refusal&) {
      // Only this program writes there; a damaged file is as good as none.
    }
  }
  return held;
}

// Every check of a packet but its sequence; raises Refusal with the reason.
ScorePacket CheckPacket(const LeagueConfig& config, std::string_view content, std::time_t now) {
  ScorePacket packet = ReadScorePacket(content);
  const LeagueMember* member = FindMember(config, packet.sender);
  if (member == nullptr) {
    throw Refusal("from " + AddressText(packet.sender) + ", which is not a member");
  }
  if (!FileTagVerifies(content, member->key)) throw Refusal("its tag does not verify");
  if (packet.league != config.league) throw Refusal("of another league");
  if (!IsNearMonth(packet.month, now)) {
    throw Refusal("of another month, " + MonthText(packet.month));
  }
  return packet;
}

int TakePackets(const LeagueConfig& config, HeldPackets& held, std::time_t now, int& refused) {
  std::vector<Held> good = CheckArrivals(
      config.inbound, kPacketExtension, kMaxPacketBytes, now,
      [&](std::string_view content) { return CheckPacket(config, content, now); }, refused);
  // Oldest first, so that two packets of one board that came together are both taken in turn.
  std::stable_sort(good.begin(), good.end(), [](const Held& a, const Held& b) {
    return a.checked.sequence < b.checked.sequence;
  });
  int taken = 0;
  for (Held& arrival : good) {
    const auto before = held.find(arrival.checked.sender);
    const std::uint64_t heldSequence = before == held.end() ? 0 : before->second.checked.sequence;
    const ScorePacket& packet = arrival.checked;
    if (packet.sequence <= heldSequence) {
      Refuse(arrival.path,
             "older than the packet held of " + AddressText(packet.sender) + " (sequence " +
                 std::to_string(packet.sequence) + ", held " + std::to_string(heldSequence) + ")",
             now);
      ++refused;
      continue;
    }
    ReplaceLeagueFile(HeldPath(packet.sender), arrival.content);
    LogLeague(now, "took the scores of " + AddressText(packet.sender) + " for " +
                       MonthText(packet.month) + " (sequence " + std::to_string(packet.sequence) +
                       ", " + std::to_string(packet.players.size()) + " players)");
    RemoveArrival(arrival.path);
    const FtnAddress sender = packet.sender;
    held[sender] = std::move(arrival);
    ++taken;
  }
  return taken;
}

// The table of the newest month held, every listed board's players of that month in it.
std::optional<LeagueTable> MakeTable(const LeagueConfig& config, const HeldPackets& held,
                                     std::time_t now) {
  std::optional<Month> month;
  for (const auto& [board, packet] : held) {
    if (IsNearMonth(packet.checked.month, now) && (!month || packet.checked.month > *month)) {
      month = packet.checked.month;
    }
  }
  if (!month) return std::nullopt;
  LeagueTable table;
  table.league = config.league;
  table.hub = config.address;
  table.month = *month;
  for (const LeagueMember& member : config.members) {
    const auto found = held.find(member.address);
    if (found == held.end() || found->second.checked.month != *month) continue;
    for (const PlayerScore& player : found->second.checked.players) {
      table.entries.push_back(
          {player.name, member.board, member.address, player.score, player.days});
    }
  }
  std::sort(table.entries.begin(), table.entries.end(), TableOrder);
  if (table.entries.size() > kMaxTableEntries) table.entries.resize(kMaxTableEntries);
  return table;
}

bool SameStanding(const std::optional<LeagueTable>& held, const LeagueTable& table) {
  return held && held->month == table.month && held->entries == table.entries;
}

// The sequence of the last table written for the member.
std::string SentPath(const FtnAddress& member) {
  return std::string(kHeldFolder) + "/" + AddressStem(member) + ".snt";
}

// A changed standing goes to every member; an unchanged one to the members that have not had
// it yet (one newly listed). league.dat is written last, so a run that fails on the way sends
// the table again to all on the next.
int SendTable(const LeagueConfig& config, LeagueTable table, const std::optional<LeagueTable>& held,
              std::time_t now) {
  const bool changed = !SameStanding(held, table);
  std::vector<const LeagueMember*> recipients;
  for (const LeagueMember& member : config.members) {
    if (member.address == config.address) continue;
    if (changed || ReadSequenceFile(SentPath(member.address)) < held->sequence) {
      recipients.push_back(&member);
    }
  }
  if (!changed && recipients.empty()) return 0;
  table.sequence = NextSequence(now);
  for (const LeagueMember* recipient : recipients) {
    const LeagueMember& member = *recipient;
    table.recipient = member.address;
    const std::string name = FileNameFor(member.address, table.sequence, kTableExtension);
    WriteOutFile(MemberOutFolder(member.address), name, LeagueTableText(table, member.key));
    LogLeague(now, "sent the league table of " + MonthText(table.month) + " (sequence " +
                       std::to_string(table.sequence) + ", " +
                       std::to_string(table.entries.size()) + " players) to " +
                       AddressText(member.address) + " as " + name);
    WriteSequenceFile(SentPath(member.address), table.sequence);
  }
  if (changed) {
    table.recipient = config.address;
    ReplaceLeagueFile(kLeagueTableFile, LeagueTableText(table, config.leagueKey));
  }
  return static_cast<int>(recipients.size());
}

}  // namespace

HubOutcome RunHub(const LeagueConfig& config, std::time_t now, const std::function<bool()>& wait) {
  if (!IsHub(config)) throw LeagueFailure("this board is not the league's hub");
  HubOutcome outcome;
  const FileLock lock = LockLeagueFiles(wait);
  HeldPackets held = LoadHeld(config);
  outcome.taken = TakePackets(config, held, now, outcome.refused);
  const std::optional<LeagueTable> table = MakeTable(config, held, now);
  if (table) outcome.sent = SendTable(config, *table, ReadHeldTable(), now);
  for (const LeagueMember& member : config.members) {
    if (member.address == config.address) continue;
    if (RefreshOutbound(config, member.address, MemberOutFolder(member.address), kTableExtension) ==
        OutboundState::kBusy) {
      ++outcome.waiting;
    }
  }
  return outcome;
}
