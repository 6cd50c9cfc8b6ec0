// The player files at a visit's start and at its saves, and the messages around them.

#include "game/player_files.h"

#include <optional>
#include <utility>

#include "door/screen/output.h"
#include "door/state/carrier.h"
#include "door/state/clock.h"
#include "door/visit/exit.h"
#include "game/league.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace {

const char* const kFailureMessage =
    "Player files missing or damaged: run tandinit in the door's directory";
const char* const kBusyMessage =
    "The game's files are kept busy by another node: please call again later";

[[noreturn]] void TellAndStop(const char* message, int location, int number,
                              const std::string& fileDetail) {
  // The error reporter logs it, whatever the caller does.
  IgnoreCarrierFromNowOn();
  DoorCls(0);
  DoorPrint(message, 12, 0, 0, 0, 2, 2, 0, 0, 0, 0);
  DelaySeconds(3);
  ReportError(location, number, fileDetail);
}

}  // namespace

void PlayerFilesFailure(int location, int number, const std::string& fileDetail) {
  TellAndStop(kFailureMessage, location, number, fileDetail);
}

FileLock LockMonthFiles() {
  Machine& machine = TheMachine();
  // A caller who goes meanwhile ends the visit in the wait, the save not made.
  std::optional<FileLock> lock =
      WaitForMonthLock({[&machine] { return SecondsOfDay(machine.Now()); }, PauseMilliseconds});
  if (!lock) {
    TellAndStop(kBusyMessage, datafile_location::kLockFile, errnum::kPermissionDenied,
                std::string("cannot lock ") + kMonthLockFile + ": another node held it too long");
  }
  return *std::move(lock);
}

void ReadPlayerHeader() {
  PlayerTable& table = Game().table;
  table = PlayerTable{};
  table = OrStopReading(datafile_location::kPlayerFile, [] { return ReadPlayerTable(); });
}

void LoadScoreFiles() {
  GameState& game = Game();
  game.winner = OrStopReading(datafile_location::kScoreFile, [] { return ReadScoreFile(); });
  if (!StillTheFile(game.table.source, kPlayerFile)) ReadPlayerHeader();
}

void MonthFilesSaved() {
  SendLeagueScores();
}

void MergeCallerRecord(const std::optional<RecordChange>& change) {
  GameState& game = Game();
  const std::optional<size_t> own = OrStopReading(datafile_location::kPlayerFile, [&] {
    return SaveMerged(game.table, change, [] { return LockMonthFiles(); });
  });
  // A visit that began in the month before keeps its points out of the new month.
  if (!own) return;
  game.currentPlayer = *own == std::string::npos ? 0 : static_cast<int>(*own) + 1;
  MonthFilesSaved();
}

void SavePlayerFile() {
  const GameState& game = Game();
  if (game.currentPlayer == 0) {
    MergeCallerRecord(std::nullopt);
    return;
  }
  PlayerRecord own = game.player;
  own.name = StoredName(own.name);
  MergeCallerRecord(RecordChange{own.name, own});
}

void GiveBackTheDay() {
  const GameState& game = Game();
  if (game.currentPlayer == 0) return;
  MergeCallerRecord(RecordChange{game.player.name, game.recordBeforePlay});
}
