// Reading and saving player.dat and hiscore.dat, and the stored form of a caller's name.

#include "game/player_files.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "datafiles/text_files.h"
#include "door/screen/output.h"
#include "door/visit/clock.h"
#include "door/visit/exit.h"
#include "game/records.h"
#include "game/scoring.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace {

const char* const kPlayerFile = "player.dat";
const char* const kScoreFile = "hiscore.dat";
const char* const kFailureMessage =
    "Player files missing or damaged: run tandinit in the door's directory";
const char* const kBusyMessage =
    "The game's files are kept busy by another node: please call again later";
constexpr int kLockRetryMs = 50;
// A record is four items and each item takes at least one character.
constexpr size_t kLeastRecordSize = 4;

[[noreturn]] void TellAndStop(const char* message, int location, int number) {
  DoorCls(0);
  DoorPrint(message, 12, 0, 0, 0, 2, 2, 0, 0, 0, 0);
  DelaySeconds(3);
  ReportError(location, number);
}

std::string ReadOrStop(const char* path, int location) {
  std::optional<std::string> content = ReadWholeFile(path);
  if (!content) PlayerFilesFailure(location, errnum::kFileNotFound);
  return *std::move(content);
}

template <typename T>
T OrStop(std::optional<T> value, int location) {
  if (!value) PlayerFilesFailure(location, errnum::kInputPastEnd);
  return *std::move(value);
}

// The date and the count, then the records the count names. A count is damage unless it is a
// whole number from 0 up that the rest of the file could hold, so nothing is allocated for a
// count the file cannot have.
PlayerTable ParsePlayerTable(std::string_view content) {
  constexpr int kWhere = datafile_location::kPlayerFile;
  ItemReader reader(content);
  PlayerTable table;
  table.fileDate = OrStop(reader.NextText(), kWhere);
  const double count = OrStop(reader.NextNumber(), kWhere);
  const size_t room = reader.Rest().size() / kLeastRecordSize;
  const auto most = static_cast<double>(room);
  if (!(count >= 0 && count <= most) || count != std::floor(count)) {
    PlayerFilesFailure(kWhere, errnum::kInputPastEnd);
  }
  const auto records = static_cast<size_t>(count);
  for (size_t i = 0; i < records; ++i) {
    PlayerRecord record;
    record.name = StoredName(OrStop(reader.NextText(), kWhere));
    record.lastPlayDate = OrStop(reader.NextText(), kWhere);
    record.monthScore = static_cast<float>(OrStop(reader.NextNumber(), kWhere));
    record.daysPlayed = static_cast<float>(OrStop(reader.NextNumber(), kWhere));
    table.records.push_back(std::move(record));
  }
  table.count = static_cast<float>(records);
  // Room for the one player a visit may add.
  table.records.reserve(records + 1);
  return table;
}

// Highest score first, equal scores in their earlier order: the order the exchange passes
// give, reached in n log n. Returns where the record at `tracked` went.
size_t SortByScore(std::vector<PlayerRecord>& records, size_t tracked) {
  std::vector<size_t> order(records.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&records](size_t a, size_t b) {
    return records[a].monthScore > records[b].monthScore;
  });
  std::vector<PlayerRecord> sorted;
  sorted.reserve(records.size() + 1);
  size_t at = tracked;
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == tracked) at = i;
    sorted.push_back(std::move(records[order[i]]));
  }
  records = std::move(sorted);
  return at;
}

// The date in line form, unless it would not read back as the same item (a comma, a quote or
// blanks at its ends, as a hand-edited first line may hold): then in double quotes, which the
// load reads back whole.
std::string DateLine(const std::string& date) {
  ItemReader reader(date + "\r\n");
  if (reader.NextText() == date) return date;
  return ListLine().Text(date).Line();
}

std::string PlayerFileText(const PlayerTable& table) {
  std::string text = DateLine(table.fileDate) + "\r\n" + LineFormNumber(table.count) + "\r\n";
  for (const PlayerRecord& r : table.records) {
    text += ListLine()
                .Text(StoredName(r.name))
                .Text(r.lastPlayDate)
                .Number(r.monthScore)
                .Number(r.daysPlayed)
                .Line();
    text += "\r\n";
  }
  return text;
}

// Where the record of that name is, or npos.
size_t Find(const std::vector<PlayerRecord>& records, const std::string& name) {
  const auto found = std::find_if(records.begin(), records.end(),
                                  [&name](const PlayerRecord& r) { return r.name == name; });
  return found == records.end() ? std::string::npos : static_cast<size_t>(found - records.begin());
}

PlayerTable ReadPlayerTable() {
  return ParsePlayerTable(ReadOrStop(kPlayerFile, datafile_location::kPlayerFile));
}

}  // namespace

std::string StoredName(std::string_view name) {
  std::string stored(name);
  for (char& ch : stored) {
    if (ch == '"') ch = '\'';
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  }
  return stored;
}

void PlayerFilesFailure(int location, int number) {
  TellAndStop(kFailureMessage, location, number);
}

FileLock LockMonthFiles() {
  Machine& machine = TheMachine();
  const double start = SecondsOfDay(machine.Now());
  std::optional<FileLock> lock = TakeFileLock(kMonthLockFile, [&machine, start] {
    double waited = SecondsOfDay(machine.Now()) - start;
    if (waited < 0) waited += 86400;
    if (waited >= kMonthLockWaitSeconds) return false;
    PauseMilliseconds(kLockRetryMs);
    return true;
  });
  if (!lock) TellAndStop(kBusyMessage, datafile_location::kLockFile, errnum::kPermissionDenied);
  return *std::move(lock);
}

void ReadPlayerHeader() {
  Game().table = ReadPlayerTable();
}

void LoadScoreFiles() {
  ItemReader scores(ReadOrStop(kScoreFile, datafile_location::kScoreFile));
  LastWinner& winner = Game().winner;
  winner.name = StoredName(OrStop(scores.NextText(), datafile_location::kScoreFile));
  winner.score = static_cast<float>(OrStop(scores.NextNumber(), datafile_location::kScoreFile));
  Game().table = ReadPlayerTable();
}

void MergeCallerRecord(const std::string& name, const std::optional<PlayerRecord>& record) {
  GameState& game = Game();
  const FileLock lock = LockMonthFiles();
  PlayerTable table = ReadPlayerTable();
  // A visit that began in the month before keeps its points out of the new month.
  if (table.fileDate != game.table.fileDate) return;
  size_t own = name.empty() ? std::string::npos : Find(table.records, name);
  if (!record && own != std::string::npos) {
    table.records.erase(table.records.begin() + static_cast<std::ptrdiff_t>(own));
    own = std::string::npos;
  } else if (record && own != std::string::npos) {
    table.records[own] = *record;
  } else if (record) {
    own = table.records.size();
    table.records.push_back(*record);
  }
  own = SortByScore(table.records, own);
  table.count = static_cast<float>(table.records.size());
  ReplaceFile(kPlayerFile, PlayerFileText(table));
  game.table = std::move(table);
  game.currentPlayer = own == std::string::npos ? 0 : static_cast<int>(own) + 1;
}

void SavePlayerFile() {
  GameState& game = Game();
  if (game.currentPlayer == 0) {
    MergeCallerRecord("", std::nullopt);
    return;
  }
  PlayerRecord own = CurrentPlayerRecord();
  own.name = StoredName(own.name);
  MergeCallerRecord(own.name, own);
}
