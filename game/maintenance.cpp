// The monthly check and turn-over, and the score screen with last month's winner.

#include "game/maintenance.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "datafiles/text_files.h"
#include "door/screen/file_display.h"
#include "door/screen/output.h"
#include "game/deck.h"
#include "game/player_files.h"
#include "game/records.h"
#include "game/start.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace {

// The leading number of a text, as the date fields hold them ("00" gives 0, "7-" gives 7).
int LeadingNumber(std::string_view text) {
  const std::string trimmed = TrimLeft(text);
  return std::atoi(trimmed.c_str());
}

int MonthOf(const std::string& date) {
  return LeadingNumber(TrimLeft(date).substr(0, 2));
}

int YearOf(const std::string& date) {
  const size_t dash = date.rfind('-');
  return dash == std::string::npos ? 0 : LeadingNumber(std::string_view(date).substr(dash + 1));
}

// The month's best: the first record of the sorted file, whatever its count says; a month
// without a record line was won by nobody.
LastWinner MonthWinner() {
  const std::optional<std::string> content = ReadWholeFile("player.dat");
  if (!content) PlayerFilesFailure(datafile_location::kPlayerFile, errnum::kFileNotFound);
  ItemReader reader(*content);
  reader.NextText();
  reader.NextNumber();
  const std::optional<std::string> name = reader.NextText();
  const std::optional<std::string> date = reader.NextText();
  const std::optional<double> score = reader.NextNumber();
  if (!name || !date || !score) return {"Nobody", 0};
  return {StoredName(*name), static_cast<float>(*score)};
}

// What a crash in the middle of the door's own atomic writes of the month's files left. Only
// called under the lock, while no other node writes them.
void RemoveLeftoverTemporaries() {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
    const std::optional<std::string> target = TemporaryTarget(entry.path().filename().string());
    if (!target) continue;
    if (*target == "player.dat" || *target == "hiscore.dat" || target->ends_with(".crd")) {
      fs::remove(entry.path(), error);
    }
  }
}

// Today belongs to the month the file was started in; a month of another year is another month.
bool InFilesMonth(const std::string& fileDate, const std::string& today) {
  if (today == fileDate) return true;
  return MonthOf(fileDate) == MonthOf(today) && YearOf(fileDate) == YearOf(today);
}

}  // namespace

void CheckMonthlyMaintenance() {
  const FileLock lock = LockMonthFiles();
  RemoveLeftoverTemporaries();
  // Another node may have started the month since this one read the header.
  ReadPlayerHeader();
  if (InFilesMonth(Game().table.fileDate, TodayText())) {
    CompleteDealSet();
    return;
  }
  MonthlyMaintenance();
}

// player.dat is written last: until it holds the new month, a crash leaves the old month to be
// closed again by the next start; from then on the new deal set and winner are on disk.
void MonthlyMaintenance() {
  DoorCls(0);
  DoorPrint("Running Monthly Maintenance...", 14, 0, 1, 0, 2, 2, 0, 0, 0, 0);
  // The notice goes out now, not at the next wait: the caller sees it while the files are made.
  TheMachine().SendHeldOutput();
  const LastWinner winner = MonthWinner();
  GenerateDealSet();
  ReplaceFile("hiscore.dat", JoinLines({ListLine().Text(winner.name).Number(winner.score).Line()}));
  const std::string today = TodayText();
  ReplaceFile("player.dat", JoinLines({today, LineFormNumber(0)}));
  PlayerTable& table = Game().table;
  table.fileDate = today;
  table.count = 0;
  table.records.clear();
}

void ShowScores() {
  SavePlayerFile();
  DisplayFile("score.ans", 0, 1);
  DoorPrint("~LAST MONTH'S WINNER~   `-`    " + Game().winner.name.substr(0, 16), 12, 0, 0, 0, 6, 0,
            0, 1, 0, 1);
  const std::vector<PlayerRecord>& records = Game().table.records;
  const size_t shown = std::min<size_t>(records.size(), 10);
  for (size_t i = 0; i < shown; ++i) {
    const PlayerRecord& r = records[i];
    const int row = static_cast<int>(i) + 10;
    DoorPrint(r.name.size() > 20 ? r.name.substr(0, 18) : r.name, 11, 0, 0, 0, row, 22, 0, 0, 0, 0);
    DoorPrint(NumberText(r.daysPlayed), 10, 0, 0, 0, row, 46, 0, 0, 0, 0);
    DoorPrint(NumberText(r.monthScore), 14, 0, 0, 0, row, 53, 0, 0, 0, 0);
  }
  WaitAnyKey(23);
}
