// The month's player files as the game uses them: read once at start-up, saved where the play
// saves, and what the game shows when they are missing, damaged or kept busy.
#pragma once

#include <optional>
#include <string>

#include "datafiles/file_lock.h"
#include "game/records.h"
#include "monthfiles/month_lock.h"
#include "monthfiles/player_file.h"

// player.dat read whole and checked, before the monthly check: the one reading of a visit's
// start. LoadScoreFiles, after the check, reads hiscore.dat, and player.dat again only when
// another node changed it since.
void ReadPlayerHeader();
void LoadScoreFiles();
// Puts the caller's record into player.dat as it is on disk now (see MergeCallerRecord).
void SavePlayerFile();
// Puts the caller's record back as it was when play was entered, so that a visit the door
// had to end before any play counted does not use up the caller's day.
void GiveBackTheDay();

// Where the error log says a data file failed.
namespace datafile_location {
constexpr int kLockFile = 200;
constexpr int kPlayerFile = 210;
constexpr int kScoreFile = 220;
constexpr int kDealFile = 230;
}  // namespace datafile_location

// Player files the door cannot use: raises the failure whose message, shown by the trap before
// its report, tells both screens what the sysop must do: for missing or damaged ones (53, 62)
// run tandinit, which starts the month afresh; for any other (a file kept from the door, a full
// disk) mend it, the file detail followed by what to run. Nothing is written.
[[noreturn]] void PlayerFilesFailure(int location, int number, const std::string& fileDetail = "");
// The work on a month's file, whose file that cannot be read or is damaged ends in
// PlayerFilesFailure at that location.
template <typename Work>
auto OrStopReading(int location, Work work) {
  try {
    return work();
  } catch (const FileFailure& failure) {
    PlayerFilesFailure(location, failure.number, failure.what());
  }
}

// The lock of the month's files, for one read-modify-write of them. A node that finds it held
// waits for it on the machine's clock; when it never comes, it raises failure 70 with the
// message that the files are kept busy.
FileLock LockMonthFiles();

// The caller's record (found by name) replaced by `change`'s, added when missing, or taken out
// when it has none, in player.dat as it is on disk now, sorted and written with the lock held
// only for the replacing; currentPlayer follows the caller's record. Without a change the file
// is sorted and written as it is. A file that another node has started a new month in is left
// alone, the game's table with it.
void MergeCallerRecord(const std::optional<RecordChange>& change);

// The game's table saved or begun anew: in a league, the board's scores go to the hub.
void MonthFilesSaved();
