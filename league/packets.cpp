// Writing and reading score packets and league tables, with the tag line at the end.

#include "league/packets.h"

#include <algorithm>
#include <tuple>

#include "league/config.h"

namespace {

// Turns score packets and league tables into signed text and back. Writer gathers lines and closes
// with a signature over all of them; Reader splits off that last line first, then hands out the
// body field by field and raises Refusal at the first one that does not fit. Lines carry no
// labels, so each reading function must ask for fields in just the order its writing counterpart
// puts them. Reading checks the form only: FileSignatureVerifies is a separate step on the same
// bytes, and a table's entries are not compared with its packets here.
constexpr std::string_view kScoresKind = "TANDRAL-SCORES 2";
constexpr std::string_view kTableKind = "TANDRAL-TABLE 2";
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kTagDigits = kSignatureDigits;
constexpr size_t kLongestLine = kSignatureDigits;
// Eighteen nines are below 2^63, so a number of this length converts without overflow.
constexpr size_t kMaxNumberDigits = 18;

class Writer {
 public:
  Writer& Line(std::string_view text) {
    text_ += text;
    text_ += kLineEnd;
    return *this;
  }
  Writer& Number(std::uint64_t value) { return Line(std::to_string(value)); }
  Writer& Raw(std::string_view text) {
    text_ += text;
    return *this;
  }
  // Signs before the signature line is added, so the signature covers every earlier byte, line
  // ends included. Line changes this object, so this must be the last call, made once.
  std::string Signed(const SigningKey& key) {
    const std::string signature = SignHex(text_, key);
    return Line(signature).text_;
  }

 private:
  std::string text_;
};

// The lines of a file that came in, before its tag line; each taken as it is checked.
class Reader {
 public:
  // The smallest size let through is a signature, its line end and one line end before it: 128 + 2
  // + 2 = 132 bytes. The Reader keeps views into `content`, which must outlive it.
  Reader(std::string_view content, size_t maxBytes) {
    if (content.size() > maxBytes) throw Refusal("too big");
    if (content.size() < kTagDigits + 2 * kLineEnd.size()) throw Refusal("truncated: too short");
    if (!content.ends_with(kLineEnd)) throw Refusal("truncated: it does not end with a line");
    // The backward search starts one byte before the final line end, so that it finds the one in
    // front of the tag.
    const size_t tagStart = content.rfind(kLineEnd, content.size() - kLineEnd.size() - 1);
    if (tagStart == std::string_view::npos) throw Refusal("truncated: no line before the tag");
    // The body keeps the line end before the tag, as the signature was made over it too.
    body_ = content.substr(0, tagStart + kLineEnd.size());
    tag_ = content.substr(body_.size(), content.size() - body_.size() - kLineEnd.size());
    if (tag_.size() != kTagDigits ||
        tag_.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
      throw Refusal("truncated: its last line is not a signature");
    }
  }

  // What is still unread, so it is the whole signed text only until the first field is taken.
  [[nodiscard]] std::string_view Body() const { return body_; }
  [[nodiscard]] std::string_view Tag() const { return tag_; }

  std::string Text(const char* what, size_t longest = kMaxNameBytes) {
    if (body_.empty()) throw Refusal(std::string("truncated: it ends before ") + what);
    const size_t end = body_.find(kLineEnd);
    const std::string_view line = body_.substr(0, end);
    if (line.size() > longest || !IsPrintable(line)) {
      throw Refusal(std::string("malformed: ") + what + " is not a printable line of at most " +
                    std::to_string(longest) + " characters");
    }
    body_.remove_prefix(end + kLineEnd.size());
    return std::string(line);
  }

  PublicKey Key(const char* what) {
    const std::optional<PublicKey> key = ParsePublicKeyHex(Text(what, kLongestLine));
    if (!key) throw Refusal(std::string("malformed: ") + what + " is not a public key");
    return *key;
  }

  // Only lowercase hex passes, and "-" comes back as an empty string, the reverse of ChangeLine.
  // Whether the signature holds is not looked at here.
  std::string KeyChange(const char* what) {
    std::string text = Text(what, kLongestLine);
    if (text == "-") return "";
    if (text.size() != kSignatureDigits ||
        text.find_first_not_of("0123456789abcdef") != std::string::npos) {
      throw Refusal(std::string("malformed: ") + what + " is not a signature or -");
    }
    return text;
  }

  // `count` whole lines, their ends with them.
  std::string Lines(std::uint64_t count, const char* what) {
    // Finds the end of the last line first and then cuts once, so the text keeps every byte and
    // the packet's own signature can still be checked. A count of 0 gives an empty text.
    size_t length = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      const size_t end = body_.find(kLineEnd, length);
      if (end == std::string_view::npos) {
        throw Refusal(std::string("truncated: it ends inside ") + what);
      }
      length = end + kLineEnd.size();
    }
    std::string lines(body_.substr(0, length));
    body_.remove_prefix(length);
    return lines;
  }

  std::uint64_t Number(const char* what, std::uint64_t most) {
    const std::string text = Text(what);
    // Without leading zeros each number has one spelling: "0" and "70" pass, "070" and an empty
    // line do not. The length is checked before stoull, which would raise its own exception on
    // overflow instead of a Refusal.
    const bool digits = !text.empty() && text.size() <= kMaxNumberDigits &&
                        text.find_first_not_of("0123456789") == std::string::npos &&
                        (text == "0" || text.front() != '0');
    const std::uint64_t value = digits ? std::stoull(text) : 0;
    if (!digits || value > most) {
      throw Refusal(std::string("malformed: ") + what + " is not a number up to " +
                    std::to_string(most));
    }
    return value;
  }

  FtnAddress Address(const char* what) {
    const std::optional<FtnAddress> address = ParseAddress(Text(what));
    if (!address) throw Refusal(std::string("malformed: ") + what + " is not an FTN address");
    return *address;
  }

  Month MonthLine() {
    const std::optional<Month> month = ParseMonth(Text("the month"));
    if (!month) throw Refusal("malformed: the month is not MM-YYYY");
    return *month;
  }

  // Looks at the first line without taking it, to tell another form (a "TANDRAL-SCORES 1") from a
  // file of another sort; only a match is consumed.
  void Kind(std::string_view kind) {
    const std::string_view first = body_.substr(0, body_.find(kLineEnd));
    if (first != kind) {
      const std::string_view name = kind.substr(0, kind.find(' '));
      if (first.starts_with(std::string(name) + " ")) {
        throw Refusal("of another form, " + std::string(first.substr(0, 40)) +
                      ": this league reads form 2 (" + std::string(kind) + ")");
      }
      throw Refusal("malformed: its first line is not " + std::string(kind));
    }
    Text("the kind");
  }

  void End() {
    if (!body_.empty()) throw Refusal("malformed: lines after the last record");
  }

 private:
  std::string_view body_;
  std::string_view tag_;
};

}  // namespace

std::string LeagueName(std::string_view name) {
  std::string clean(name.substr(0, kMaxNameBytes));
  for (char& ch : clean) {
    // Unsigned, because CP437 letters lie above 127: where char is signed, code 132 would be -124
    // and be blanked like a control character.
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) ch = ' ';
  }
  return clean;
}

namespace {

std::string ChangeLine(const std::string& change) {
  return change.empty() ? "-" : change;
}

}  // namespace

// The key line comes from `key`, not from packet.key, so the key stated is the one that signs.
// Scores and days must not be negative: -1 would be written as 18446744073709551615, which Number
// refuses. A packet with two players has 8 + 2 * 3 + 1 = 15 lines.
std::string ScorePacketText(const ScorePacket& packet, const SigningKey& key) {
  Writer out;
  out.Line(kScoresKind).Line(packet.league).Line(AddressText(packet.sender));
  out.Line(MonthText(packet.month)).Number(packet.sequence);
  out.Line(PublicKeyHex(key.publicKey)).Line(ChangeLine(packet.keyChange));
  out.Number(packet.players.size());
  for (const PlayerScore& player : packet.players) {
    out.Line(player.name).Number(static_cast<std::uint64_t>(player.score));
    out.Number(static_cast<std::uint64_t>(player.days));
  }
  return out.Signed(key);
}

std::string LeagueTableText(const LeagueTable& table, const SigningKey& key) {
  Writer out;
  out.Line(kTableKind).Line(table.league).Line(AddressText(table.hub));
  out.Line(MonthText(table.month)).Number(table.sequence).Line(AddressText(table.recipient));
  out.Line(PublicKeyHex(key.publicKey)).Line(ChangeLine(table.hubKeyChange));
  out.Number(table.members.size());
  for (const TableMember& member : table.members) {
    out.Line(AddressText(member.address)).Line(member.board).Line(PublicKeyHex(member.key));
    out.Line(ChangeLine(member.keyChange));
  }
  out.Number(table.entries.size());
  for (const TableEntry& entry : table.entries) {
    out.Line(entry.name).Line(entry.board).Line(AddressText(entry.address));
    out.Number(static_cast<std::uint64_t>(entry.score));
    out.Number(static_cast<std::uint64_t>(entry.days));
  }
  out.Number(table.packets.size());
  for (const std::string& packet : table.packets) {
    // Each line of a packet ends in one LF, so this is the count that Lines needs to cut the
    // packet out again. Raw adds no line end, because the packet brings its own.
    out.Number(static_cast<std::uint64_t>(std::count(packet.begin(), packet.end(), '\n')));
    out.Raw(packet);
  }
  return out.Signed(key);
}

ScorePacket ReadScorePacket(std::string_view content) {
  Reader in(content, kMaxPacketBytes);
  ScorePacket packet;
  in.Kind(kScoresKind);
  packet.league = in.Text("the league");
  packet.sender = in.Address("the sender");
  packet.month = in.MonthLine();
  // The bound passed here never bites: Number's limit of 18 digits does, so 999999999999999999 is
  // the highest sequence read.
  packet.sequence = in.Number("the sequence number", UINT64_MAX);
  packet.key = in.Key("the sender's key");
  packet.keyChange = in.KeyChange("the key change");
  const std::uint64_t count = in.Number("the player count", kMaxPacketPlayers);
  for (std::uint64_t i = 0; i < count; ++i) {
    PlayerScore player;
    player.name = in.Text("a player's name");
    player.score = static_cast<std::int64_t>(in.Number("a month score", kMaxScore));
    player.days = static_cast<int>(in.Number("a player's days", kMaxDays));
    packet.players.push_back(std::move(player));
  }
  in.End();
  return packet;
}

LeagueTable ReadLeagueTable(std::string_view content) {
  Reader in(content, kMaxTableBytes);
  LeagueTable table;
  in.Kind(kTableKind);
  table.league = in.Text("the league");
  table.hub = in.Address("the hub");
  table.month = in.MonthLine();
  table.sequence = in.Number("the sequence number", UINT64_MAX);
  table.recipient = in.Address("the recipient");
  table.hubKey = in.Key("the hub's key");
  table.hubKeyChange = in.KeyChange("the hub's key change");
  const std::uint64_t members = in.Number("the member count", kMaxTableEntries);
  for (std::uint64_t i = 0; i < members; ++i) {
    TableMember member;
    member.address = in.Address("a member's address");
    member.board = in.Text("a member's name");
    member.key = in.Key("a member's key");
    member.keyChange = in.KeyChange("a member's key change");
    table.members.push_back(std::move(member));
  }
  const std::uint64_t count = in.Number("the entry count", kMaxTableEntries);
  for (std::uint64_t i = 0; i < count; ++i) {
    TableEntry entry;
    entry.name = in.Text("a player's name");
    entry.board = in.Text("a board's name");
    entry.address = in.Address("a board's address");
    entry.score = static_cast<std::int64_t>(in.Number("a month score", kMaxScore));
    entry.days = static_cast<int>(in.Number("a player's days", kMaxDays));
    table.entries.push_back(std::move(entry));
  }
  const std::uint64_t packets = in.Number("the packet count", members);
  for (std::uint64_t i = 0; i < packets; ++i) {
    // A full packet has 8 + 3 * 1000 + 1 = 3009 lines, within the 4016 allowed. Its text is only
    // cut out here; its fields are read by ReadScorePacket.
    const std::uint64_t lines = in.Number("a packet's line count", 4 * kMaxPacketPlayers + 16);
    table.packets.push_back(in.Lines(lines, "a board's packet"));
  }
  in.End();
  return table;
}

bool FileSignatureVerifies(std::string_view content, const PublicKey& key) {
  try {
    // A fresh Reader, so Body is the whole signed text. The larger of the two limits serves both
    // kinds of file, and one whose ending is malformed counts as not verified.
    const Reader in(content, std::max(kMaxPacketBytes, kMaxTableBytes));
    return SignatureVerifies(in.Body(), in.Tag(), key);
  } catch (const Refusal&) {
    return false;
  }
}

std::vector<TableEntry> EntriesOf(const std::vector<ScorePacket>& packets,
                                  const std::function<std::string(const FtnAddress&)>& boardOf) {
  std::vector<TableEntry> entries;
  for (const ScorePacket& packet : packets) {
    const std::string board = boardOf(packet.sender);
    for (const PlayerScore& player : packet.players) {
      entries.push_back({player.name, board, packet.sender, player.score, player.days});
    }
  }
  // The cut comes after the sort, so that it takes the lowest places; before it, the last packets
  // would lose players whatever their scores.
  std::sort(entries.begin(), entries.end(), TableOrder);
  if (entries.size() > kMaxTableEntries) entries.resize(kMaxTableEntries);
  return entries;
}

// Skips four lines, since packets and tables both have the sequence in the fifth. More than 18
// digits gives nullopt, so stoull cannot overflow; unlike Number, this lets leading zeros pass.
std::optional<std::uint64_t> SequenceOf(std::string_view content) {
  for (int line = 1; line < 5; ++line) {
    const size_t end = content.find(kLineEnd);
    if (end == std::string_view::npos) return std::nullopt;
    content.remove_prefix(end + kLineEnd.size());
  }
  const std::string_view digits = content.substr(0, content.find(kLineEnd));
  if (digits.empty() || digits.size() > kMaxNumberDigits ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stoull(std::string(digits));
}

std::string MonthLineOf(std::string_view content) {
  for (int line = 1; line < 4; ++line) {
    const size_t end = content.find(kLineEnd);
    if (end == std::string_view::npos) return "";
    content.remove_prefix(end + kLineEnd.size());
  }
  const size_t end = content.find(kLineEnd);
  // The line's end must be there, so a month cut short is not returned as if it were whole.
  return end == std::string_view::npos ? "" : std::string(content.substr(0, end));
}

// The scores are swapped between the two sides, which sorts them downwards while the rest go
// upwards: 600 comes before 500, and 500 in 3 days before 500 in 5. Address and name give equal
// results a fixed order.
bool TableOrder(const TableEntry& a, const TableEntry& b) {
  return std::tie(b.score, a.days, a.address, a.name) <
         std::tie(a.score, b.days, b.address, b.name);
}
