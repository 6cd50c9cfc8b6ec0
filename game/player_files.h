// player.dat and hiscore.dat: the month's players and last month's winner, read at start-up
// and saved after play, and what the game does when they are missing or damaged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "datafiles/file_lock.h"
#include "game/records.h"

// player.dat read whole and checked (the players are kept, room made for one more), before the
// monthly check; the players and hiscore.dat again with LoadScoreFiles, after it.
void ReadPlayerHeader();
void LoadScoreFiles();
// Puts the caller's record into player.dat as it is on disk now (see MergeCallerRecord).
void SavePlayerFile();

// A name as player.dat stores it and as a caller's name is compared with it: double quotes
// become apostrophes (the list form cannot hold them) and control characters become blanks
// (no name can send escape sequences to other callers' screens).
std::string StoredName(std::string_view name);

// Where the error log says a data file failed.
namespace datafile_location {
constexpr int kLockFile = 200;
constexpr int kPlayerFile = 210;
constexpr int kScoreFile = 220;
constexpr int kDealFile = 230;
}  // namespace datafile_location

// Missing or damaged player files: tells both screens that the sysop must run tandinit, then
// ends through the error reporter (53 missing, 62 damaged), with the file and why when told.
// Nothing is written.
[[noreturn]] void PlayerFilesFailure(int location, int number, const std::string& fileDetail = "");

// The lock of the month's files, for one read-modify-write of them. A node that finds it held
// waits for it on the machine's clock; when it never comes, both screens are told and the
// program ends through the error reporter (70).
FileLock LockMonthFiles();
constexpr double kMonthLockWaitSeconds = 30;

// Under the lock: player.dat as it is on disk now, with the caller's record (found by name)
// replaced by `record`, added when missing, or taken out when `record` is empty; then sorted
// and written, and made the game's table, currentPlayer following the caller's record. A
// file that another node has started a new month in is left alone, the game's table with it.
void MergeCallerRecord(const std::string& name, const std::optional<PlayerRecord>& record);
