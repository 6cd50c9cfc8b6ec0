// Writing and reading score packets and league tables, with the tag line at the end.

#include "league/packets.h"

#include <algorithm>
#include <tuple>

#include "league/config.h"

namespace {

// Writes and reads the two tagged text formats, score packets and league tables. Both are lines in
// a fixed order: the kind, the header fields, a count, that many records and, last, the tag of
// everything before it. Writer builds such a text; Reader splits off the tag and hands out the
// body line by line, raising Refusal at the first thing wrong. The read functions mirror the write
// functions line for line, so a change of order must be made on both sides and in SequenceOf,
// which counts lines. Parsing does not check the tag; that is FileTagVerifies's part.
constexpr std::string_view kScoresKind = "TANDRAL-SCORES 1";
constexpr std::string_view kTableKind = "TANDRAL-TABLE 1";
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kTagDigits = 64;
// Eighteen digits stay below 10 to the 18th, which fits in 64 bits, so std::stoull cannot overflow
// on them.
constexpr size_t kMaxNumberDigits = 18;

class Writer {
 public:
  Writer& Line(std::string_view text) {
    text_ += text;
    text_ += kLineEnd;
    return *this;
  }
  Writer& Number(std::uint64_t value) { return Line(std::to_string(value)); }
  // Comes last: the tag is computed over all lines so far, the final line end included, and only
  // then appended as a line of its own.
  std::string Tagged(const SecretKey& key) {
    const std::string tag = TagHex(text_, key);
    return Line(tag).text_;
  }

 private:
  std::string text_;
};

// The lines of a file that came in, before its tag line; each taken as it is checked.
class Reader {
 public:
  // Checks the frame before any field is read. `body_` and `tag_` are views into `content`, which
  // must therefore outlive the Reader.
  Reader(std::string_view content, size_t maxBytes) {
    if (content.size() > maxBytes) throw Refusal("too big");
    if (content.size() < kTagDigits + 2 * kLineEnd.size()) throw Refusal("truncated: too short");
    if (!content.ends_with(kLineEnd)) throw Refusal("truncated: it does not end with a line");
    // The search starts just before the closing line end, so it finds the one that ends the body.
    // In a file of 100 bytes it starts at 97; a match at 32 gives a body of 34 bytes and a tag of
    // 64.
    const size_t tagStart = content.rfind(kLineEnd, content.size() - kLineEnd.size() - 1);
    if (tagStart == std::string_view::npos) throw Refusal("truncated: no line before the tag");
    body_ = content.substr(0, tagStart + kLineEnd.size());
    tag_ = content.substr(body_.size(), content.size() - body_.size() - kLineEnd.size());
    if (tag_.size() != kTagDigits ||
        tag_.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
      throw Refusal("truncated: its last line is not a tag");
    }
  }

  [[nodiscard]] std::string_view Body() const { return body_; }
  [[nodiscard]] std::string_view Tag() const { return tag_; }

  std::string Text(const char* what) {
    if (body_.empty()) throw Refusal(std::string("truncated: it ends before ") + what);
    // The constructor leaves a body that ends with a line end, and whole lines are taken off, so a
    // body that is not empty has one to find here.
    const size_t end = body_.find(kLineEnd);
    const std::string_view line = body_.substr(0, end);
    if (line.size() > kMaxNameBytes || !IsPrintable(line)) {
      throw Refusal(std::string("malformed: ") + what + " is not a printable line of at most " +
                    std::to_string(kMaxNameBytes) + " characters");
    }
    body_.remove_prefix(end + kLineEnd.size());
    return std::string(line);
  }

  std::uint64_t Number(const char* what, std::uint64_t most) {
    const std::string text = Text(what);
    // Each number has one accepted spelling: "0" and "70" pass, while "07", "+7" and an empty line
    // are refused.
    const bool digits = !text.empty() && text.size() <= kMaxNumberDigits &&
                        text.find_first_not_of("0123456789") == std::string::npos &&
                        (text == "0" || text.front() != '0');
    // Converted only after the digits are checked, so std::stoull has nothing to throw about; the
    // 0 for bad text is not returned, since the test below refuses it.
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

  // Compares the first line before taking it, so a file of another kind is refused with the
  // expected kind in the reason; Text then moves past the line.
  void Kind(std::string_view kind) {
    if (body_.substr(0, body_.find(kLineEnd)) != kind) {
      throw Refusal("malformed: its first line is not " + std::string(kind));
    }
    Text("the kind");
  }

  // Holds the count to the records: surplus lines are refused here, while too few make Text raise
  // "it ends before".
  void End() {
    if (!body_.empty()) throw Refusal("malformed: lines after the last record");
  }

 private:
  std::string_view body_;
  std::string_view tag_;
};

}  // namespace

// Makes a name fit for one line of a file: a line break inside it would otherwise shift each field
// after it. The cut counts bytes, not characters.
std::string LeagueName(std::string_view name) {
  std::string clean(name.substr(0, kMaxNameBytes));
  for (char& ch : clean) {
    // Where char is signed, bytes from 128 up are negative and would pass for control characters
    // without this cast.
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) ch = ' ';
  }
  return clean;
}

// Six header lines, three for each player and the tag: two players make 13 lines.
std::string ScorePacketText(const ScorePacket& packet, const SecretKey& key) {
  Writer out;
  out.Line(kScoresKind).Line(packet.league).Line(AddressText(packet.sender));
  out.Line(MonthText(packet.month)).Number(packet.sequence).Number(packet.players.size());
  for (const PlayerScore& player : packet.players) {
    out.Line(player.name).Number(static_cast<std::uint64_t>(player.score));
    out.Number(static_cast<std::uint64_t>(player.days));
  }
  return out.Tagged(key);
}

std::string LeagueTableText(const LeagueTable& table, const SecretKey& key) {
  Writer out;
  out.Line(kTableKind).Line(table.league).Line(AddressText(table.hub));
  // The recipient is part of the tagged text, so each member's copy differs in this line and in
  // its tag.
  out.Line(MonthText(table.month)).Number(table.sequence).Line(AddressText(table.recipient));
  out.Number(table.entries.size());
  for (const TableEntry& entry : table.entries) {
    out.Line(entry.name).Line(entry.board).Line(AddressText(entry.address));
    out.Number(static_cast<std::uint64_t>(entry.score));
    out.Number(static_cast<std::uint64_t>(entry.days));
  }
  return out.Tagged(key);
}

ScorePacket ReadScorePacket(std::string_view content) {
  Reader in(content, kMaxPacketBytes);
  ScorePacket packet;
  in.Kind(kScoresKind);
  packet.league = in.Text("the league");
  packet.sender = in.Address("the sender");
  packet.month = in.MonthLine();
  // UINT64_MAX sets no limit of its own here; the 18 digits allowed by Number are the real bound.
  packet.sequence = in.Number("the sequence number", UINT64_MAX);
  // The count is held to its limit before the loop, so a huge number in the file cannot drive the
  // reading.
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
  // Works as in ReadScorePacket, with five lines to an entry instead of three.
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
  in.End();
  return table;
}

// Uses Reader only to split body and tag, so the fields may still be malformed when this returns
// true. The larger of the two size limits serves both kinds, and a broken frame gives false
// instead of an exception.
bool FileTagVerifies(std::string_view content, const SecretKey& key) {
  try {
    const Reader in(content, std::max(kMaxPacketBytes, kMaxTableBytes));
    return TagVerifies(in.Body(), in.Tag(), key);
  } catch (const Refusal&) {
    return false;
  }
}

// Skips the kind, the league, the address and the month to reach the fifth line, which holds the
// sequence in packets and tables alike. Nothing else is checked, so a number from here does not
// mean that the file is well formed.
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

// A strict order for sorting. The scores stand on swapped sides, so the higher score comes first,
// while days, address and name rise: 50 points in 3 days come before 50 in 5, and both before 40.
bool TableOrder(const TableEntry& a, const TableEntry& b) {
  return std::tie(b.score, a.days, a.address, a.name) <
         std::tie(a.score, b.days, b.address, b.name);
}
