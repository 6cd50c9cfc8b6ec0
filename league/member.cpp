// Sending the board's scores and taking the hub's tables in.

#include "league/member.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/printable.h"
#include "league/bounded_read.h"
#include "league/failure.h"

namespace {

std::string AttachNote(OutboundState state) {
  return state == OutboundState::kBusy ? "; the mailer is busy with the node, attached later" : "";
}

// Every check of a table that came in; raises Refusal with the reason.
LeagueTable CheckTable(const LeagueConfig& config, std::string_view content,
                       std::uint64_t heldSequence, std::time_t now) {
  LeagueTable table = ReadLeagueTable(content);
  if (table.hub != config.hub) throw Refusal("not from the hub " + AddressText(config.hub));
  if (table.recipient != config.address) {
    throw Refusal("meant for " + AddressText(table.recipient));
  }
  const SecretKey* key = OwnMemberKey(config);
  if (key == nullptr || !FileTagVerifies(content, *key)) throw Refusal("its tag does not verify");
  if (table.league != config.league) throw Refusal("of another league");
  if (!IsNearMonth(table.month, now)) throw Refusal("of another month, " + MonthText(table.month));
  if (table.sequence <= heldSequence) {
    throw Refusal("older than the table held (sequence " + std::to_string(table.sequence) +
                  ", held " + std::to_string(heldSequence) + ")");
  }
  return table;
}

}  // namespace

SendOutcome SendScores(const LeagueConfig& config, const std::function<BoardScores()>& scores,
                       std::time_t now, const std::function<bool()>& wait) {
  SendOutcome outcome;
  const SecretKey* key = OwnMemberKey(config);
  if (key == nullptr) throw LeagueFailure("the hub has no member line of its own to send with");
  const FileLock lock = LockLeagueFiles(wait);
  const BoardScores board = scores();
  if (!board.month) return outcome;
  ScorePacket packet{config.league, config.address, *board.month, NextSequence(now), board.players};
  const std::string name = FileNameFor(config.address, packet.sequence, kPacketExtension);
  const std::string text = ScorePacketText(packet, *key);
  outcome.written = true;
  outcome.sequence = packet.sequence;
  if (IsHub(config)) {
    ReplaceLeagueFile(config.inbound + "/" + name, text);
    LogLeague(now, "put the scores of " + MonthText(packet.month) + " (sequence " +
                       std::to_string(packet.sequence) + ") in the inbound as " + name);
    return outcome;
  }
  WriteOutFile(kOutFolder, name, text);
  outcome.outbound = RefreshOutbound(config, config.hub, kOutFolder, kPacketExtension);
  LogLeague(now, "sent the scores of " + MonthText(packet.month) + " (sequence " +
                     std::to_string(packet.sequence) + ", " +
                     std::to_string(packet.players.size()) + " players) to " +
                     AddressText(config.hub) + " as " + name + AttachNote(outcome.outbound));
  return outcome;
}

TossOutcome TossTables(const LeagueConfig& config, std::time_t now,
                       const std::function<bool()>& wait) {
  TossOutcome outcome;
  const FileLock lock = LockLeagueFiles(wait);
  if (!IsHub(config)) RefreshOutbound(config, config.hub, kOutFolder, kPacketExtension);
  const std::optional<LeagueTable> held = ReadHeldTable();
  const std::uint64_t heldSequence = held ? held->sequence : 0;
  const std::vector<Arrival<LeagueTable>> good = CheckArrivals(
      config.inbound, kTableExtension, kMaxTableBytes, now,
      [&](std::string_view content) { return CheckTable(config, content, heldSequence, now); },
      outcome.refused);
  if (good.empty()) return outcome;
  const auto newest = std::max_element(good.begin(), good.end(), [](const auto& a, const auto& b) {
    return a.checked.sequence < b.checked.sequence;
  });
  ReplaceLeagueFile(kLeagueTableFile, newest->content);
  LogLeague(now, "took the league table of " + MonthText(newest->checked.month) + " (sequence " +
                     std::to_string(newest->checked.sequence) + ", " +
                     std::to_string(newest->checked.entries.size()) + " players)");
  ++outcome.taken;
  for (const Arrival<LeagueTable>& table : good) {
    if (&table != &*newest) {
      LogLeague(now, "dropped the older table " +
                         PrintableText(std::filesystem::path(table.path).filename().string()));
      ++outcome.superseded;
    }
    RemoveArrival(table.path);
  }
  return outcome;
}

std::optional<LeagueTable> ReadHeldTable(const std::string& path) {
  const BoundedRead file = ReadBounded(path, kMaxTableBytes);
  if (file.status != ReadStatus::kRead) return std::nullopt;
  try {
    return ReadLeagueTable(file.content);
  } catch (const Refusal&) {
    return std::nullopt;
  }
}
