// Reading and writing player.dat and hiscore.dat, and the merged save of a caller's record.

#include "monthfiles/player_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "monthfiles/month_lock.h"

namespace {

// A record is four items and each item takes at least one character.
constexpr size_t kLeastRecordSize = 4;
// What a record line of the door's own takes besides its name and date: four quotes, three
// commas, a digit of each number and the line end.
constexpr size_t kRecordLineFrame = 11;

Descriptor OpenToRead(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    // A file that is there but kept from the door is no missing file: tandinit would wipe it.
    const int err = errno;
    throw MonthFileFailure(ErrorNumberFromErrno(err),
                           "cannot open " + path + ": " + std::strerror(err));
  }
  return fd;
}

bool IsWhole(double value, double low, double high) {
  return value >= low && value <= high && value == std::floor(value);
}

bool ReadsBackAs(const std::string& written, std::string_view text) {
  ItemReader reader(written + "\r\n");
  return reader.NextText() == text;
}

// The file's first line: the date in line form, unless it would not read back as the same item
// (a comma, a quote or blanks at its ends, as a hand-edited first line may hold), then in
// double quotes, which read back whole.
std::string DateLine(std::string_view date) {
  if (ReadsBackAs(std::string(date), date)) return std::string(date);
  return ListLine().Text(date).Line();
}

// A record's play date in double quotes, or bare when it holds a double quote (as a date read
// without quotes may); one that neither form reads back loses its double quotes.
void AddPlayDate(ListLine& line, std::string_view date) {
  if (date.find('"') == std::string_view::npos) {
    line.Text(date);
  } else if (ReadsBackAs(std::string(date), date)) {
    line.Bare(date);
  } else {
    std::string mended(date);
    for (char& ch : mended) {
      if (ch == '"') ch = '\'';
    }
    line.Text(mended);
  }
}

std::string RecordLine(std::string_view name, std::string_view date, double score, int days) {
  ListLine line;
  line.Text(name);
  AddPlayDate(line, date);
  return line.Number(score).Number(days).Line() + "\r\n";
}

// The record's new place, or npos when the change took it out.
size_t Apply(PlayerTable& table, const RecordChange& change) {
  const size_t own = table.Find(StoredName(change.name));
  if (!change.record) {
    if (own != std::string::npos) table.Erase(own);
    return std::string::npos;
  }
  if (own != std::string::npos) {
    table.Put(own, *change.record);
    return own;
  }
  table.Append(*change.record);
  return table.Count() - 1;
}

// The change as an edit made afresh in each round of a save; none without a change.
TableEdit EditOf(const std::optional<RecordChange>& change) {
  if (!change) return nullptr;
  return [&change](PlayerTable& t) { return Apply(t, *change); };
}

}  // namespace

PlayerFileReader::PlayerFileReader(const std::string& path)
    : stamp_(StampOf(OpenToRead(path), path)),
      size_(static_cast<size_t>(stamp_.size)),
      reader_(stamp_.fd.Get(), path) {
  ReadHeader();
}

PlayerFileReader::PlayerFileReader(ItemReader reader, size_t size)
    : size_(size), reader_(std::move(reader)) {
  ReadHeader();
}

PlayerFileReader PlayerFileReader::OfContent(std::string_view content) {
  return PlayerFileReader(ItemReader(content), content.size());
}

void PlayerFileReader::Damaged(const std::string& what) {
  throw MonthFileFailure(kMonthFileDamaged, "player.dat is damaged: " + what);
}

size_t PlayerFileReader::BytesLeft() const {
  const size_t taken = reader_.Taken();
  return size_ > taken ? size_ - taken : 0;
}

void PlayerFileReader::ReadHeader() {
  std::optional<std::string> date = reader_.NextText();
  if (!date) Damaged("it holds no date");
  fileDate_ = std::move(*date);
  const std::optional<double> count = reader_.NextNumber();
  if (!count) Damaged("it holds no player count");
  const double room = std::floor(static_cast<double>(BytesLeft()) / kLeastRecordSize);
  if (!IsWhole(*count, 0, room)) Damaged("its player count is not a count of the records it holds");
  count_ = static_cast<size_t>(*count);
}

std::optional<PlayerRecord> PlayerFileReader::NextRecord() {
  if (read_ >= count_) return std::nullopt;
  const std::string which = "record " + std::to_string(++read_);
  const std::optional<std::string> name = reader_.NextText(kStoredNameLength);
  const std::optional<std::string> date = reader_.NextText(kLongestPlayDate + 1);
  const std::optional<double> score = reader_.NextNumber();
  const std::optional<double> days = reader_.NextNumber();
  if (!name || !date || !score || !days) Damaged("it ends before its " + which);
  if (date->size() > kLongestPlayDate) Damaged(which + " has a play date too long to be one");
  if (!std::isfinite(*score)) Damaged(which + " has a score that is not a number");
  if (!IsWhole(*days, 0, kMostDaysPlayed)) {
    Damaged(which + " has days played that are not a whole number from 0 to " +
            std::to_string(kMostDaysPlayed));
  }
  return PlayerRecord{StoredName(*name), *date, *score, static_cast<int>(*days)};
}

std::optional<LastWinner> PlayerFileReader::LeadingValues() {
  const std::optional<std::string> name = reader_.NextText(kStoredNameLength);
  const std::optional<std::string> date = reader_.NextText(kLongestPlayDate + 1);
  const std::optional<double> score = reader_.NextNumber();
  if (!name || !date || !score || !std::isfinite(*score)) return std::nullopt;
  return LastWinner{StoredName(*name), *score};
}

FileStamp PlayerFileReader::TakeStamp() {
  return std::move(stamp_);
}

PlayerTable ReadPlayerTable(const std::string& path) {
  PlayerFileReader reader(path);
  return ReadPlayerTable(reader);
}

PlayerTable ReadPlayerTable(PlayerFileReader& reader) {
  PlayerTable table;
  table.fileDate = reader.FileDate();
  // Room for the one player a visit may add; the names and dates take less than their lines.
  const size_t count = reader.Count();
  const size_t left = reader.BytesLeft();
  const size_t frames = kRecordLineFrame * count;
  table.Reserve(count + 1, left > frames ? left - frames : left);
  while (const std::optional<PlayerRecord> record = reader.NextRecord()) table.Append(*record);
  table.source = reader.TakeStamp();
  return table;
}

LastWinner ReadMonthWinner(const std::string& path) {
  PlayerFileReader reader(path);
  std::optional<LastWinner> first;
  if (reader.Count() > 0) {
    const PlayerRecord record = *reader.NextRecord();
    first = LastWinner{record.name, record.monthScore};
  } else {
    first = reader.LeadingValues();
  }
  return first.value_or(LastWinner{"Nobody", 0});
}

LastWinner ReadScoreFile(const std::string& path) {
  const Descriptor fd = OpenToRead(path);
  ItemReader reader(fd.Get(), path);
  const std::optional<std::string> name = reader.NextText(kStoredNameLength);
  const std::optional<double> score = reader.NextNumber();
  if (!name || !score)
    throw MonthFileFailure(kMonthFileDamaged, path + " is damaged: it ends before its winner");
  if (!std::isfinite(*score)) {
    throw MonthFileFailure(kMonthFileDamaged, path + " is damaged: its score is not a number");
  }
  return {StoredName(*name), *score};
}

std::string PlayerFileHeader(std::string_view fileDate, size_t count) {
  return DateLine(fileDate) + "\r\n" + LineFormNumber(static_cast<double>(count)) + "\r\n";
}

std::string PlayerRecordLine(const PlayerRecord& record) {
  return RecordLine(StoredName(record.name), record.lastPlayDate, record.monthScore,
                    record.daysPlayed);
}

void WritePlayerTable(const PlayerTable& table, FileReplacement& file) {
  file.Write(PlayerFileHeader(table.fileDate, table.Count()));
  for (size_t i = 0; i < table.Count(); ++i) {
    file.Write(
        RecordLine(table.Name(i), table.LastPlayDate(i), table.MonthScore(i), table.DaysPlayed(i)));
  }
}

std::string ScoreFileText(const LastWinner& winner) {
  return ListLine().Text(StoredName(winner.name)).Number(winner.score).Line() + "\r\n";
}

std::optional<PreparedSave> PrepareEdit(PlayerTable& table, const TableEdit& edit) {
  if (!StillTheFile(table.source, kPlayerFile)) {
    // Another node saved since: the table takes in its records, read from the file whose month
    // was compared. A file of another month is left alone before the table is given up for it.
    PlayerFileReader reader(kPlayerFile);
    if (reader.FileDate() != table.fileDate) return std::nullopt;
    table = PlayerTable{};
    table = ReadPlayerTable(reader);
  }
  size_t own = edit ? edit(table) : std::string::npos;
  own = table.SortByScore(own);
  PreparedSave save{FileReplacement(kPlayerFile), own, {}};
  WritePlayerTable(table, save.file);
  save.file.Finish();
  return save;
}

std::optional<PreparedSave> PrepareSave(PlayerTable& table,
                                        const std::optional<RecordChange>& change) {
  return PrepareEdit(table, EditOf(change));
}

bool CommitSave(PlayerTable& table, PreparedSave& save) {
  if (!StillTheFile(table.source, kPlayerFile)) return false;
  save.replaced = std::exchange(table.source, save.file.Commit());
  return true;
}

std::optional<size_t> SaveEdited(PlayerTable& table, const TableEdit& edit,
                                 const MonthLockTaker& lock) {
  std::optional<PreparedSave> save;
  const bool saved = ChangeMonthFiles(
      lock,
      [&] {
        // The last round's file, never committed, goes before a new one is built.
        save.reset();
        std::optional<PreparedSave> prepared = PrepareEdit(table, edit);
        if (prepared) save.emplace(std::move(*prepared));
        return save.has_value();
      },
      [&] { return CommitSave(table, *save); });
  if (!saved) return std::nullopt;
  return save->position;
}

std::optional<size_t> SaveMerged(PlayerTable& table, const std::optional<RecordChange>& change,
                                 const MonthLockTaker& lock) {
  return SaveEdited(table, EditOf(change), lock);
}

PlayerTable StartNewMonth(const LastWinner& winner, const std::string& today) {
  ReplaceFile(kScoreFile, ScoreFileText(winner));
  PlayerTable table;
  table.fileDate = today;
  FileReplacement file(kPlayerFile);
  WritePlayerTable(table, file);
  file.Finish();
  table.source = file.Commit();
  return table;
}

std::string InitialPlayerFile() {
  const char* const noDate = "00-00-00";
  return PlayerFileHeader(noDate, 0) + ListLine().Text("Nobody").Text(noDate).Number(0).Line() +
         "\r\n";
}

std::string InitialScoreFile() {
  return ScoreFileText({"Nobody", 0});
}

void WriteInitialFiles() {
  ReplaceFile(kPlayerFile, InitialPlayerFile());
  ReplaceFile(kScoreFile, InitialScoreFile());
  WriteFileOrFail("x.crd", "");
}
