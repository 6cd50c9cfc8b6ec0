// The player files at a visit's start and at its saves, and the messages around them.

#include "game/visit_month_files.h"

#include <optional>
#include <utility>

#include "datafiles/file_failure.h"
#include "door/state/clock.h"
#include "door/state/visit_end.h"
#include "game/league.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace {

const char* const kFailureMessage =
    "Player files missing or damaged: run tandinit in the door's directory";
const char* const kUnreadableMessage =
    "Player files there but the door cannot use them: the sysop has been told why";
const char* const kBusyMessage =
    "The game's files are kept busy by another node: please call again later";

// The caller reads the message (and the line under it) before the error reporter logs the
// failure.
[[noreturn]] void TellAndStop(const char* message, int location, int number,
                              const std::string& fileDetail, const std::string& more = "") {
  throw ToldFailure(Notice::kMessage, number, location, fileDetail, message, more);
}

bool MissingOrDamaged(int number) {
  return number == kMonthFileMissing || number == kMonthFileDamaged;
}

}  // namespace

void PlayerFilesFailure(int location, int number, const std::string& fileDetail) {
  // Only a file that is not there or holds nothing sound is worth the month's scores.
  if (MissingOrDamaged(number)) {
    TellAndStop(kFailureMessage, location, number, fileDetail,
                std::string("(") + kTandinitResets + ")");
  }
  TellAndStop(kUnreadableMessage, location, number, fileDetail + WhatToRun(number));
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
    try {
      return SaveMerged(game.table, change, [] { return LockMonthFiles(); });
    } catch (const MonthFileFailure&) {
      throw;
    } catch (const FileFailure& failure) {
      // The new player.dat or the lock cannot be written: told as such, with what to run.
      TellAndStop(kUnreadableMessage, 0, failure.number,
                  failure.what() + WhatToRun(failure.number));
    }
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
