// Sending the board's scores and taking the hub's tables in, every board's scores in them
// checked against that board's own signature.

#include "league/member.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "base/printable.h"
#include "league/bounded_read.h"
#include "league/failure.h"
#include "league/reader_record.h"

namespace fs = std::filesystem;

namespace {

// Builds and queues this board's signed score packet, and takes in the hub's tables after checking
// them against known keys and earlier sequences. SendScores and TossTables each hold the league's
// file lock throughout. A toss loads the keys and the taken record, passes the arrivals through
// CheckTable in order of sequence, and stores each accepted table with what it taught before the
// next is checked. Held tables also serve to rebuild a lost key list or taken record.
// ReadMonthTable checks the hub's signature again at each read.
std::string AttachNote(OutboundState state) {
  return state == OutboundState::kBusy ? "; the mailer is busy with the node, attached later" : "";
}

// The keys league.cfg sets: the hub's, the sysop's boardkey lines and this board's own.
std::vector<TrustedKey> ConfiguredKeys(const LeagueConfig& config) {
  std::vector<TrustedKey> keys;
  // The key goes in twice: as the one in force, which TakeKey may replace, and as the one
  // league.cfg set, which TakeKey leaves alone. A board learned from a table has nullopt in the
  // second place.
  if (config.hubKey) keys.push_back({config.hub, *config.hubKey, *config.hubKey});
  for (const BoardKey& board : config.boardKeys) {
    keys.push_back({board.address, board.key, board.key});
  }
  const PublicKey& own = config.signingKey.publicKey;
  keys.push_back({config.address, own, own});
  return keys;
}

// `key` itself, or a key it was signed over from: raises Refusal otherwise.
void TakeKey(std::vector<TrustedKey>& keys, std::string_view league, const FtnAddress& address,
             const PublicKey& key, const std::string& change) {
  const auto found = std::find_if(keys.begin(), keys.end(),
                                  [&](const TrustedKey& k) { return k.address == address; });
  // A board without a key so far gets the given one as it stands; from then on only a signed
  // change replaces it.
  if (found == keys.end()) {
    keys.push_back({address, key, std::nullopt});
    return;
  }
  // Comes before the look at the change, so a table that repeats an old key change still passes
  // once the new key is held.
  if (found->key == key) return;
  // The change must be signed by the key held now, which allows one step at a time: with K1 held,
  // K2 signed by K1 is taken, but K3 signed by K2 is refused until K2 has been taken.
  if (change.empty() ||
      !SignatureVerifies(KeyChangeText(league, AddressText(address), key), change, found->key)) {
    throw Refusal("it gives " + AddressText(address) +
                  " a key that board's trusted key did not sign over");
  }
  found->key = key;
}

// What a lost league/boards held, learned again from the tables held, oldest first, as the
// tosses learned it: else a hub's key replaced since league.cfg named it would be refused,
// and its old one trusted again.
std::vector<TrustedKey> KeysOfHeldTables(const LeagueConfig& config) {
  std::vector<TrustedKey> keys = ConfiguredKeys(config);
  for (const Month& month : HeldTableMonths()) {
    const BoundedRead file = ReadBounded(TablePath(month), kMaxTableBytes);
    if (file.status != ReadStatus::kRead) continue;
    // Learned on a copy: a Refusal halfway through the members then leaves no half of this table's
    // keys behind.
    std::vector<TrustedKey> learned = keys;
    try {
      const LeagueTable table = ReadLeagueTable(file.content);
      // The signature only shows that the table belongs to the hub key it names; TakeKey below
      // ties that key to the one held for the hub.
      if (table.hub != config.hub || !FileSignatureVerifies(file.content, table.hubKey)) continue;
      TakeKey(learned, config.league, table.hub, table.hubKey, table.hubKeyChange);
      for (const TableMember& member : table.members) {
        TakeKey(learned, config.league, member.address, member.key, member.keyChange);
      }
    } catch (const Refusal&) {
      continue;
    }
    // Kept only when the whole table passed; the next month's key changes build on these keys.
    keys = std::move(learned);
  }
  return keys;
}

std::vector<TrustedKey> TrustedKeysNow(const LeagueConfig& config) {
  // The hub starts from its own key alone. The members' keys then come from the table it signed
  // itself, through TakeKey.
  if (IsHub(config)) {
    const PublicKey& own = config.signingKey.publicKey;
    return {{config.address, own, own}};
  }
  std::optional<std::vector<TrustedKey>> trusted = ReadTrustedKeys();
  // Only when the key list cannot be read are the held tables gone through; otherwise the stored
  // list is merged with what league.cfg sets now.
  if (!trusted) return KeysOfHeldTables(config);
  return WithConfigured(*std::move(trusted), ConfiguredKeys(config));
}

// Whether a board's packet is signed with its trusted key or with the one before it.
bool SignedByBoard(std::string_view league, const ScorePacket& packet, const TableMember& member,
                   std::string_view content) {
  // A board may change its key after its packet went out. If it went from A to B, the table lists
  // B with a change signed by A; the packet's key A is accepted because it verifies that change. A
  // key two changes back is not.
  if (packet.key != member.key) {
    const std::string change = KeyChangeText(league, AddressText(member.address), member.key);
    if (member.keyChange.empty() || !SignatureVerifies(change, member.keyChange, packet.key)) {
      return false;
    }
  }
  return FileSignatureVerifies(content, packet.key);
}

// The pointer leads into table.members, so it is good only as long as the table is; nullptr for an
// address that is not a member.
const TableMember* ListedMember(const LeagueTable& table, const FtnAddress& address) {
  const auto found =
      std::find_if(table.members.begin(), table.members.end(),
                   [&](const TableMember& member) { return member.address == address; });
  return found == table.members.end() ? nullptr : &*found;
}

// The board whose entries in the table are not those of its packet.
FtnAddress AlteredBoard(const LeagueTable& table, const std::vector<TableEntry>& expected) {
  for (const TableMember& member : table.members) {
    // One board's entries in their order, so that a difference is pinned on the board it belongs
    // to.
    const auto of = [&](const std::vector<TableEntry>& entries) {
      std::vector<TableEntry> own;
      std::copy_if(entries.begin(), entries.end(), std::back_inserter(own),
                   [&](const TableEntry& entry) { return entry.address == member.address; });
      return own;
    };
    if (of(table.entries) != of(expected)) return member.address;
  }
  // Every member's own entries match, so look for an entry of an address outside the member list.
  for (const TableEntry& entry : table.entries) {
    if (ListedMember(table, entry.address) == nullptr) return entry.address;
  }
  // What remains is a difference no single board explains, such as the boards' entries mixed in
  // another order; the hub made the table, so it is named.
  return table.hub;
}

// The packets a table carries, each checked against its board; raises Refusal.
std::vector<ScorePacket> CheckPackets(const LeagueTable& table, const TakenRecord& taken) {
  std::vector<ScorePacket> packets;
  for (const std::string& content : table.packets) {
    ScorePacket packet;
    try {
      packet = ReadScorePacket(content);
    } catch (const Refusal& refusal) {
      // Worded anew so that the log tells a damaged packet inside the table from a damaged table.
      throw Refusal(std::string("a board's packet in it is damaged: ") + refusal.what());
    }
    const std::string board = AddressText(packet.sender);
    const TableMember* member = ListedMember(table, packet.sender);
    if (member == nullptr) throw Refusal("it carries a packet of " + board + ", not a member");
    if (packet.month != table.month || packet.league != table.league) {
      throw Refusal("it carries a packet of " + board + " of another month or league");
    }
    if (!SignedByBoard(table.league, packet, *member, content)) {
      throw Refusal("the packet of " + board + " in it is not signed by that board");
    }
    // An equal sequence passes, since a newer table may carry a board's unchanged packet again:
    // after 12 was taken, 12 and 13 pass and 11 is refused.
    const auto before = taken.find(TakenOf(packet.sender, packet.month));
    if (before != taken.end() && packet.sequence < before->second) {
      throw Refusal("it carries an older packet of " + board + " than was taken before");
    }
    // One packet for each board, or its players would enter the expected entries twice.
    for (const ScorePacket& other : packets) {
      if (other.sender == packet.sender) throw Refusal("it carries " + board + " twice");
    }
    packets.push_back(std::move(packet));
  }
  return packets;
}

// What CheckTable hands back in one piece, so that TossTables stores nothing before the last check
// has passed.
struct CheckedTable {
  LeagueTable table;
  std::vector<ScorePacket> packets;
  std::vector<TrustedKey> keys;  // with what it taught
};

CheckedTable CheckTable(const LeagueConfig& config, std::string_view content,
                        const std::vector<TrustedKey>& trusted, const TakenRecord& taken,
                        std::time_t now) {
  // The trusted keys are copied, and key changes go into the copy; a Refusal at any later check
  // leaves the caller's list as it was.
  CheckedTable checked{ReadLeagueTable(content), {}, trusted};
  const LeagueTable& table = checked.table;
  if (table.hub != config.hub) throw Refusal("not from the hub " + AddressText(config.hub));
  if (table.recipient != config.address) {
    throw Refusal("meant for " + AddressText(table.recipient));
  }
  // The table's hub key must be accepted before the signature is checked with it: the signature
  // alone would show only that the sender holds the key it names.
  TakeKey(checked.keys, config.league, table.hub, table.hubKey, table.hubKeyChange);
  if (!FileSignatureVerifies(content, table.hubKey)) {
    throw Refusal("its signature does not verify");
  }
  if (table.league != config.league) throw Refusal("of another league");
  if (!IsNearMonth(table.month, now)) throw Refusal("of another month, " + MonthText(table.month));
  const auto before = taken.find(TableTakenOf(table.month));
  // Stricter than for the packets inside: the same sequence again is refused too. After table 7 of
  // a month, 7 is refused and 8 passes; each month counts for itself.
  if (before != taken.end() && table.sequence <= before->second) {
    throw Refusal("not newer than the table of " + MonthText(table.month) + " taken (sequence " +
                  std::to_string(table.sequence) + ", taken " + std::to_string(before->second) +
                  ")");
  }
  // Must come before CheckPackets, which measures the packets against the keys this table lists
  // and not against the trusted ones.
  for (const TableMember& member : table.members) {
    TakeKey(checked.keys, config.league, member.address, member.key, member.keyChange);
  }
  checked.packets = CheckPackets(table, taken);
  // The entries are worked out again from the signed packets and must equal the table's, order
  // included, so the hub cannot change a board's scores unnoticed. Board names come from the
  // table's member list; CheckPackets has already refused senders outside it.
  const std::vector<TableEntry> expected = EntriesOf(checked.packets, [&](const FtnAddress& a) {
    const TableMember* member = ListedMember(table, a);
    return member == nullptr ? std::string() : member->board;
  });
  if (expected != table.entries) {
    throw Refusal("its entries of " + AddressText(AlteredBoard(table, expected)) +
                  " do not match that board's signed packet");
  }
  return checked;
}

void TookTable(TakenRecord& taken, const LeagueTable& table,
               const std::vector<ScorePacket>& packets) {
  // The table and each packet have their own marks, which CheckTable and CheckPackets compare with
  // on the next arrival.
  Took(taken, TableTakenOf(table.month), table.sequence);
  for (const ScorePacket& packet : packets) {
    Took(taken, TakenOf(packet.sender, packet.month), packet.sequence);
  }
}

// What was taken, or when that record is missing or damaged, what the tables still held say.
TakenRecord LoadTaken(const LeagueConfig& config, std::time_t now) {
  if (std::optional<TakenRecord> taken = ReadTakenRecord()) return *taken;
  TakenRecord taken;
  for (const Month& month : HeldTableMonths()) {
    if (const std::optional<LeagueTable> table = ReadMonthTable(config, month)) {
      std::vector<ScorePacket> packets;
      for (const std::string& content : table->packets) {
        // A packet that does not parse is passed over; the table's own sequence and the other
        // packets still count.
        try {
          packets.push_back(ReadScorePacket(content));
        } catch (const Refusal&) {
        }
      }
      TookTable(taken, *table, packets);
    }
  }
  // Written at once, so the next run reads the record and need not rebuild it.
  WriteTakenRecord(taken);
  LogLeague(now, std::string("rebuilt ") + kTakenFile + " from the tables held");
  return taken;
}

}  // namespace

SendOutcome SendScores(const LeagueConfig& config, const std::function<BoardScores()>& scores,
                       std::time_t now, const std::function<bool()>& wait) {
  SendOutcome outcome;
  if (!SendsScores(config))
    throw LeagueFailure("the hub has no member line of its own to send with");
  // Held until the return, so reading the scores, choosing the sequence and replacing the older
  // packet happen as one step for other programs that take this lock.
  const FileLock lock = LockLeagueFiles(wait);
  const BoardScores board = scores();
  // No month means no scores yet: written stays false and no file is touched.
  if (!board.month) return outcome;
  // The key change from league.cfg travels in the packet, so that a receiver still holding the old
  // key can check the new one.
  ScorePacket packet{config.league,     config.address, *board.month,
                     NextSequence(now), board.players,  {},
                     config.keyChange};
  const std::string name = FileNameFor(config.address, packet.sequence, kPacketExtension);
  const std::string text = ScorePacketText(packet, config.signingKey);
  outcome.written = true;
  outcome.sequence = packet.sequence;
  // The hub needs no mailer to reach itself: its packet goes straight into the inbound, where
  // RunHub takes it like a member's.
  if (IsHub(config)) {
    ReplaceLeagueFile(config.inbound + "/" + name, text);
    LogLeague(now, "put the scores of " + MonthText(packet.month) + " (sequence " +
                       std::to_string(packet.sequence) + ") in the inbound as " + name);
    return outcome;
  }
  // The file must be in the out folder before RefreshOutbound is called with that folder; when the
  // mailer is busy it stays there for a later run.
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
  // Gives a packet left over from a busy session another chance to be attached; the toss goes on
  // whatever the result.
  if (!IsHub(config)) RefreshOutbound(config, config.hub, kOutFolder, kPacketExtension);
  std::vector<TrustedKey> keys = TrustedKeysNow(config);
  TakenRecord taken = LoadTaken(config, now);
  std::vector<Arrival<LeagueTable>> arrivals = CheckArrivals(
      config.inbound, kTableExtension, kMaxTableBytes, now,
      [](std::string_view content) { return ReadLeagueTable(content); }, outcome.refused);
  // Lowest sequence first, because CheckTable refuses what is not newer than the last taken. With
  // 8 before 5 of one month, 5 would be refused; in this order 5 is taken, then 8 replaces it,
  // counted as one taken and one superseded.
  std::stable_sort(arrivals.begin(), arrivals.end(), [](const auto& a, const auto& b) {
    return a.checked.sequence < b.checked.sequence;
  });
  std::map<Month, std::string> newest;
  for (const Arrival<LeagueTable>& arrival : arrivals) {
    CheckedTable checked;
    try {
      checked = CheckTable(config, arrival.content, keys, taken, now);
    } catch (const Refusal& refusal) {
      Refuse(arrival.path, refusal.what(), now);
      ++outcome.refused;
      continue;
    }
    const LeagueTable& table = checked.table;
    // An earlier arrival of this run gave the same month, so this one replaces it; a table held
    // from an earlier run does not count as superseded.
    if (newest.contains(table.month)) {
      LogLeague(now, "dropped the older table " + PrintableText(newest[table.month]));
      ++outcome.superseded;
    } else {
      ++outcome.taken;
    }
    newest[table.month] = fs::path(arrival.path).filename().string();
    // The arrival is removed last. A run that stops before the record is written finds it again
    // and takes it anew; one that stops later finds it and refuses it as not newer.
    ReplaceLeagueFile(TablePath(table.month), arrival.content);
    TookTable(taken, table, checked.packets);
    WriteTakenRecord(taken);
    // The next arrival is checked with the keys this one taught; the file is written only when
    // they changed.
    if (checked.keys != keys) {
      keys = checked.keys;
      WriteTrustedKeys(keys);
    }
    LogLeague(now, "took the league table of " + MonthText(table.month) + " (sequence " +
                       std::to_string(table.sequence) + ", " +
                       std::to_string(table.entries.size()) + " players)");
    RemoveArrival(arrival.path);
  }
  return outcome;
}

std::optional<LeagueTable> ReadMonthTable(const LeagueConfig& config, const Month& month) {
  const BoundedRead file = ReadBounded(TablePath(month), kMaxTableBytes);
  if (file.status != ReadStatus::kRead) return std::nullopt;
  // A file in the folder is not enough: the hub's signature is checked with the key held now.
  // Callers get nullopt for a missing, unreadable, unsigned or malformed table alike.
  const std::vector<TrustedKey> keys = TrustedKeysNow(config);
  const TrustedKey* hub = FindTrusted(keys, config.hub);
  if (hub == nullptr || !FileSignatureVerifies(file.content, hub->key)) return std::nullopt;
  try {
    LeagueTable table = ReadLeagueTable(file.content);
    // The path was chosen by month, so a table of another month under that name is not handed out.
    if (table.month != month) return std::nullopt;
    return table;
  } catch (const Refusal&) {
    return std::nullopt;
  }
}

// nullopt early in a month, until a table of that month has been taken.
std::optional<LeagueTable> ReadCurrentTable(const LeagueConfig& config, std::time_t now) {
  return ReadMonthTable(config, MonthAt(now));
}

std::optional<LeagueTable> ReadLastMonthTable(const LeagueConfig& config, std::time_t now) {
  return ReadMonthTable(config, PreviousMonth(MonthAt(now)));
}
