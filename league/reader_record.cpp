// The reader's own records: plain lines between a head and a count, so that a cut file is
// seen as damaged.

#include "league/reader_record.h"

#include <algorithm>

#include "datafiles/file_failure.h"
#include "datafiles/file_replacement.h"
#include "datafiles/strings.h"
#include "league/bounded_read.h"
#include "league/failure.h"

namespace {

// Stores two text records: the highest sequence numbers taken so far and the keys trusted for each
// board. Both go through WriteRecord and RecordLines, which frame the lines so that a partial file
// is not mistaken for a shorter record. Reading is all or nothing: one line that does not parse
// makes the whole record nullopt, as a missing file does. The other functions work in memory, and
// a change lasts only once the caller writes the record back.
constexpr size_t kMaxRecordBytes = size_t{4} * 1024 * 1024;
constexpr std::string_view kTakenHead = "TANDRAL-TAKEN 2";
constexpr std::string_view kBoardsHead = "TANDRAL-BOARDS 2";

// The lines between the head and "end N", or nullopt.
std::optional<std::vector<std::string>> RecordLines(const std::string& path,
                                                    std::string_view head) {
  const BoundedRead file = ReadBounded(path, kMaxRecordBytes);
  if (file.status != ReadStatus::kRead || !file.content.ends_with("\r\n")) return std::nullopt;
  std::vector<std::string> lines = SplitLines(file.content);
  if (lines.size() < 2 || lines.front() != head) return std::nullopt;
  // A file of five lines, head and end included, must close with "end 3". One cut after a whole
  // line lacks that last line and fails here.
  if (lines.back() != "end " + std::to_string(lines.size() - 2)) return std::nullopt;
  lines.pop_back();
  lines.erase(lines.begin());
  return lines;
}

void WriteRecord(const std::string& path, std::string_view head,
                 const std::vector<std::string>& lines) {
  std::string text = std::string(head) + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  text += "end " + std::to_string(lines.size()) + "\r\n";
  try {
    ReplaceFile(path, text);
  } catch (const FileFailure& failure) {
    throw LeagueFailure(failure.what());
  }
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < line.size()) {
    // At the last word find gives npos, which min turns into the line's length. Blanks in a row
    // give no empty word.
    const size_t end = std::min(line.find(' ', start), line.size());
    if (end > start) words.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::optional<std::uint64_t> NumberOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 18 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stoull(std::string(digits));
}

}  // namespace

std::string TakenOf(const FtnAddress& board, const Month& month) {
  return AddressText(board) + " " + MonthText(month);
}

// The word in front keeps the tables' entries apart from the boards', which start with an address.
std::string TableTakenOf(const Month& month) {
  return "table " + MonthText(month);
}

// The highest number over all months, or 0 when nothing of the board is recorded.
std::uint64_t NewestOfBoard(const TakenRecord& taken, const FtnAddress& board) {
  // The closing blank keeps an address from matching a longer one that begins with it. Keys with
  // one prefix stand together in the sorted map, so the walk can stop at the first other key.
  const std::string prefix = AddressText(board) + " ";
  std::uint64_t newest = 0;
  for (auto it = taken.lower_bound(prefix); it != taken.end() && it->first.starts_with(prefix);
       ++it) {
    newest = std::max(newest, it->second);
  }
  return newest;
}

void Took(TakenRecord& taken, const std::string& what, std::uint64_t sequence) {
  // A new entry starts at 0, and the maximum keeps the mark from going back: with 12 held, 9
  // changes nothing.
  std::uint64_t& held = taken[what];
  held = std::max(held, sequence);
}

std::optional<TakenRecord> ReadTakenRecord(const std::string& path) {
  const std::optional<std::vector<std::string>> lines = RecordLines(path, kTakenHead);
  if (!lines) return std::nullopt;
  TakenRecord taken;
  for (const std::string& line : *lines) {
    // The last blank, as the key holds one itself: in a line of an address, "03-2024" and "17",
    // address and month are the key and 17 the number.
    const size_t blank = line.rfind(' ');
    if (blank == std::string::npos) return std::nullopt;
    const std::optional<std::uint64_t> sequence =
        NumberOf(std::string_view(line).substr(blank + 1));
    if (!sequence) return std::nullopt;
    taken[line.substr(0, blank)] = *sequence;
  }
  return taken;
}

// An empty record becomes a head and "end 0", and reads back as empty, not as nullopt.
void WriteTakenRecord(const TakenRecord& taken, const std::string& path) {
  std::vector<std::string> lines;
  for (const auto& [what, sequence] : taken) lines.push_back(what + " " + std::to_string(sequence));
  WriteRecord(path, kTakenHead, lines);
}

std::optional<std::vector<TrustedKey>> ReadTrustedKeys(const std::string& path) {
  const std::optional<std::vector<std::string>> lines = RecordLines(path, kBoardsHead);
  if (!lines) return std::nullopt;
  std::vector<TrustedKey> keys;
  for (const std::string& line : *lines) {
    const std::vector<std::string> words = Words(line);
    if (words.size() != 3) return std::nullopt;
    const std::optional<FtnAddress> address = ParseAddress(words[0]);
    const std::optional<PublicKey> key = ParsePublicKeyHex(words[1]);
    // nullopt here means either "-" or an unreadable key; the check below tells them apart by the
    // word itself.
    const std::optional<PublicKey> configured =
        words[2] == "-" ? std::nullopt : ParsePublicKeyHex(words[2]);
    if (!address || !key || (words[2] != "-" && !configured)) return std::nullopt;
    keys.push_back({*address, *key, configured});
  }
  return keys;
}

void WriteTrustedKeys(const std::vector<TrustedKey>& keys, const std::string& path) {
  std::vector<std::string> lines;
  lines.reserve(keys.size());
  for (const TrustedKey& key : keys) {
    lines.push_back(AddressText(key.address) + " " + PublicKeyHex(key.key) + " " +
                    (key.configured ? PublicKeyHex(*key.configured) : "-"));
  }
  WriteRecord(path, kBoardsHead, lines);
}

// The result points into `keys`, so it holds only while that vector lives unchanged; nullptr means
// an unknown board.
const TrustedKey* FindTrusted(const std::vector<TrustedKey>& keys, const FtnAddress& address) {
  const auto found = std::find_if(keys.begin(), keys.end(),
                                  [&](const TrustedKey& key) { return key.address == address; });
  return found == keys.end() ? nullptr : &*found;
}

std::vector<TrustedKey> WithConfigured(std::vector<TrustedKey> trusted,
                                       const std::vector<TrustedKey>& configured) {
  // An entry is replaced only when its configured key differs. A board trusted with key B and
  // configured with A keeps B while the configuration still says A; once that says C, the whole
  // entry gives way, B included. Boards the configuration does not name stay as they are.
  for (const TrustedKey& set : configured) {
    const auto found = std::find_if(trusted.begin(), trusted.end(), [&](const TrustedKey& key) {
      return key.address == set.address;
    });
    if (found == trusted.end()) {
      trusted.push_back(set);
    } else if (found->configured != set.configured) {
      *found = set;
    }
  }
  return trusted;
}
