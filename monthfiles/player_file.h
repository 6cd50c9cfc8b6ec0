// player.dat and hiscore.dat: their one reader and one writer, the merged save of a caller's
// record that keeps the lock short, the files of a new month and the fresh files of tandinit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_numbers.h"
#include "datafiles/file_failure.h"
#include "datafiles/file_lock.h"
#include "datafiles/file_replacement.h"
#include "datafiles/items.h"
#include "monthfiles/month_file_names.h"
#include "monthfiles/month_lock.h"
#include "monthfiles/player_table.h"

// A month's file that is not there (kMonthFileMissing), cannot be read (the error number of its
// system error, access denied when it is kept from the program) or does not hold what it must
// (kMonthFileDamaged): a count or a number out of its range, a file that ends before its
// items. Says what is wrong.
struct MonthFileFailure : FileFailure {
  using FileFailure::FileFailure;
};
// The program's error numbers for a missing file and for one read past its end.
inline constexpr int kMonthFileMissing = errnum::kFileNotFound;
inline constexpr int kMonthFileDamaged = errnum::kInputPastEnd;
// Said wherever tandinit is advised: its fresh files begin the month again.
inline constexpr const char* kTandinitResets =
    "tandinit starts the month afresh, without its scores";

// player.dat read a record at a time: the date and the count when it is opened, then each of
// the records the count names. A count is damage unless it is a whole number from 0 up that
// the rest of the file could hold, so nothing is allocated for a count the file cannot have;
// a record is damage when its days played are not a whole number from 0 to kMostDaysPlayed,
// its score is not a finite number or its play date is longer than kLongestPlayDate. Names
// come in their stored form. Raises MonthFileFailure.
class PlayerFileReader {
 public:
  // The file as it is on disk now, read as the records are asked for.
  explicit PlayerFileReader(const std::string& path);
  // Content given whole: one record line read as the door reads it (tandedit's check).
  static PlayerFileReader OfContent(std::string_view content);

  [[nodiscard]] const std::string& FileDate() const { return fileDate_; }
  [[nodiscard]] size_t Count() const { return count_; }
  // How many bytes of the file the records have still to come from, at most.
  [[nodiscard]] size_t BytesLeft() const;
  // The next record; nullopt after the last one the count names.
  std::optional<PlayerRecord> NextRecord();
  // The first three values of the line after the header as a winner, whether or not the count
  // names a record there; nullopt when there is none. Only right after the header.
  std::optional<LastWinner> LeadingValues();
  // The stamp of the file read, handed over (empty for content given whole). The reader
  // reads no more after it.
  FileStamp TakeStamp();

 private:
  explicit PlayerFileReader(ItemReader reader, size_t size);
  void ReadHeader();
  [[noreturn]] static void Damaged(const std::string& what);

  FileStamp stamp_;
  size_t size_;
  ItemReader reader_;
  std::string fileDate_;
  size_t count_ = 0;
  size_t read_ = 0;
};

// player.dat whole, as a table stamped with the file it came from.
PlayerTable ReadPlayerTable(const std::string& path = kPlayerFile);
// The same from a reader right after it was opened, which it reads to the end: the file the
// reader opened, whatever has the name since.
PlayerTable ReadPlayerTable(PlayerFileReader& reader);
// The month's best: the first record line's name and score, whatever the count says (the line
// of a file from tandinit has only three values); "Nobody" with 0 when there is no such line.
LastWinner ReadMonthWinner(const std::string& path = kPlayerFile);
// hiscore.dat: the winner's name in its stored form and a finite score.
LastWinner ReadScoreFile(const std::string& path = kScoreFile);

// The writer: the date and count lines, then one list-form line a record. The date stands in
// line form unless that would not read back as the same item, in double quotes then; a play
// date that holds a double quote, which the quotes cannot hold, stands bare.
std::string PlayerFileHeader(std::string_view fileDate, size_t count);
std::string PlayerRecordLine(const PlayerRecord& record);
void WritePlayerTable(const PlayerTable& table, FileReplacement& file);
std::string ScoreFileText(const LastWinner& winner);

// The merged save. A change puts a caller's record in place of the record of that name, adds
// it when there is none, or takes the record of that name out when it has no content.
struct RecordChange {
  std::string name;
  std::optional<PlayerRecord> record;
};

// Saves the change (or, without one, the table as it is) into player.dat as it is on disk now.
// The new file is built outside the lock; under it the save only checks that player.dat is
// still the file the table came from and puts the new one in its place, so other nodes wait
// for no more than that, however many players there are. When another node got there first
// the table is read again and the save starts over; after a few such rounds it keeps the
// lock from the reading to the replacing, so every save ends (ChangeMonthFiles). Returns where
// the changed record stands in the saved table (npos when the change took it out); nullopt
// when player.dat has been started in another month than the table's, which it then leaves
// alone, and the table with it.
std::optional<size_t> SaveMerged(PlayerTable& table, const std::optional<RecordChange>& change,
                                 const MonthLockTaker& lock);

// Any change of the table, made afresh in each round of a save on the table as player.dat
// holds it then; returns where the changed record stands (npos for none). What it raises ends
// the save, nothing written.
using TableEdit = std::function<size_t(PlayerTable& table)>;
// SaveMerged with an edit of any kind.
std::optional<size_t> SaveEdited(PlayerTable& table, const TableEdit& edit,
                                 const MonthLockTaker& lock);

// The two steps of each round of a save.
struct PreparedSave {
  FileReplacement file;
  size_t position;
  // The file the new one replaced, let go with the save, after the lock: the last close of a
  // large file frees its blocks, which takes time.
  FileStamp replaced;
};
// Brings the table up to player.dat when that changed since (nullopt when it is another
// month's), makes the change, sorts and writes the new file under a temporary name.
std::optional<PreparedSave> PrepareSave(PlayerTable& table,
                                        const std::optional<RecordChange>& change);
std::optional<PreparedSave> PrepareEdit(PlayerTable& table, const TableEdit& edit);
// Under the lock: the prepared file becomes player.dat, unless player.dat is no longer the file
// the table came from (false).
bool CommitSave(PlayerTable& table, PreparedSave& save);

// A new month, after its deal set: hiscore.dat holds the winner, then player.dat (the commit
// point) the new month with no players. The new month's table.
PlayerTable StartNewMonth(const LastWinner& winner, const std::string& today);

// The files of a new installation, which make the first start begin a month: player.dat of
// no month whose extra line "Nobody" is the winner that start records, and hiscore.dat.
std::string InitialPlayerFile();
std::string InitialScoreFile();
// Writes both, and the empty deal file x.crd that gives the first new month a deal file to
// delete; the caller holds the lock.
void WriteInitialFiles();
