// Reading and saving player.dat and hiscore.dat, and the stored form of a caller's name.

#include "game/player_files.h"

#include <optional>
#include <utility>

#include "datafiles/text_files.h"
#include "door/exit.h"
#include "door/input.h"
#include "door/output.h"
#include "game/records.h"
#include "platform/errors.h"

namespace {

const char* const kPlayerFile = "player.dat";
const char* const kScoreFile = "hiscore.dat";
const char* const kFailureMessage =
    "Player files missing or damaged: run tandinit in the door's directory";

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

// The date and the count; a count that is not a whole number from 0 up is damage.
void ReadHeader(ItemReader& reader, PlayerTable& table) {
  table.fileDate = OrStop(reader.NextText(), datafile_location::kPlayerFile);
  const double count = OrStop(reader.NextNumber(), datafile_location::kPlayerFile);
  if (count < 0 || count != static_cast<long long>(count)) {
    PlayerFilesFailure(datafile_location::kPlayerFile, errnum::kInputPastEnd);
  }
  table.count = static_cast<float>(count);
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
  DoorCls(0);
  DoorPrint(kFailureMessage, 12, 0, 0, 0, 2, 2, 0, 0, 0, 0);
  DelaySeconds(3);
  ReportError(location, number);
}

void ReadPlayerHeader() {
  ItemReader reader(ReadOrStop(kPlayerFile, datafile_location::kPlayerFile));
  PlayerTable& table = Game().table;
  ReadHeader(reader, table);
  table.records.clear();
  table.records.reserve(static_cast<size_t>(table.count) + 1);
}

void LoadScoreFiles() {
  ItemReader scores(ReadOrStop(kScoreFile, datafile_location::kScoreFile));
  LastWinner& winner = Game().winner;
  winner.name = StoredName(OrStop(scores.NextText(), datafile_location::kScoreFile));
  winner.score = static_cast<float>(OrStop(scores.NextNumber(), datafile_location::kScoreFile));

  ItemReader reader(ReadOrStop(kPlayerFile, datafile_location::kPlayerFile));
  PlayerTable& table = Game().table;
  ReadHeader(reader, table);
  const size_t count = static_cast<size_t>(table.count);
  table.records.clear();
  table.records.reserve(count + 1);
  for (size_t i = 0; i < count; ++i) {
    PlayerRecord record;
    record.name = StoredName(OrStop(reader.NextText(), datafile_location::kPlayerFile));
    record.lastPlayDate = OrStop(reader.NextText(), datafile_location::kPlayerFile);
    record.monthScore =
        static_cast<float>(OrStop(reader.NextNumber(), datafile_location::kPlayerFile));
    record.daysPlayed =
        static_cast<float>(OrStop(reader.NextNumber(), datafile_location::kPlayerFile));
    table.records.push_back(std::move(record));
  }
}

void SavePlayerFile() {
  PlayerTable& table = Game().table;
  std::vector<PlayerRecord>& records = table.records;
  // Exchange passes that never swap equal scores, so ties keep their order.
  for (size_t pass = 1; pass < records.size(); ++pass) {
    for (size_t j = 0; j + 1 < records.size(); ++j) {
      if (records[j].monthScore < records[j + 1].monthScore) std::swap(records[j], records[j + 1]);
    }
  }
  table.count = static_cast<float>(records.size());
  std::vector<std::string> lines = {table.fileDate, LineFormNumber(table.count)};
  for (PlayerRecord& r : records) {
    r.name = StoredName(r.name);
    lines.push_back(ListLine()
                        .Text(r.name)
                        .Text(r.lastPlayDate)
                        .Number(r.monthScore)
                        .Number(r.daysPlayed)
                        .Line());
  }
  ReplaceFile(kPlayerFile, JoinLines(lines));
}
