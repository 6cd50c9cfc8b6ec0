// The month's players in memory: one player's record as the programs use it, and the table that
// holds them all compactly (every name and date in one block of text, the numbers as numbers),
// at about the size of player.dat however many players it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/file_replacement.h"

// The longest name player.dat keeps. USERS.SYS's name field, the widest of the drop files' fixed
// fields, holds 26 characters; 36 also keeps whole the names that DORINFOx.DEF, GTUSER.BBS and
// TRIBBS.SYS join from a first and a last name, while a name of any length that a line-based
// drop file may carry makes no larger record.
inline constexpr size_t kStoredNameLength = 36;
// A month has at most 31 days of play.
inline constexpr int kMostDaysPlayed = 31;
// The longest play date a record holds; a longer one is damage.
inline constexpr size_t kLongestPlayDate = 255;

struct PlayerRecord {
  std::string name;
  std::string lastPlayDate;  // MM-DD-YYYY
  double monthScore = 0;
  int daysPlayed = 0;  // 0 to kMostDaysPlayed
};

// Last month's best player, as hiscore.dat holds it.
struct LastWinner {
  std::string name;
  double score = 0;
};

// A name as player.dat stores it and as a caller's name is compared with it: cut to
// kStoredNameLength, double quotes made apostrophes (the list form cannot hold them) and
// control characters blanks (no name can send escape sequences to other callers' screens).
std::string StoredName(std::string_view name);

class PlayerTable {
 public:
  std::string fileDate;  // the date the month's file was started; "00-00-00" from tandinit
  // The file the table was read from or last saved to; empty for a table made in memory.
  FileStamp source;

  [[nodiscard]] size_t Count() const { return entries_.size(); }
  // Record i (from 0), whole.
  [[nodiscard]] PlayerRecord Record(size_t i) const;
  [[nodiscard]] std::string_view Name(size_t i) const;
  [[nodiscard]] std::string_view LastPlayDate(size_t i) const;
  [[nodiscard]] double MonthScore(size_t i) const { return entries_[i].monthScore; }
  [[nodiscard]] int DaysPlayed(size_t i) const { return entries_[i].daysPlayed; }
  // Where the first record of that name is, or npos.
  [[nodiscard]] size_t Find(std::string_view name) const;

  // Room for that many records whose names and dates take that many bytes in all.
  void Reserve(size_t records, size_t textBytes);
  // A record's name is kept as StoredName makes it. Its play date (at most kLongestPlayDate
  // characters) and days (0 to kMostDaysPlayed) must fit the table: std::out_of_range.
  void Append(const PlayerRecord& record);
  void Put(size_t i, const PlayerRecord& record);
  void Erase(size_t i);

  // Highest score first, equal scores in their earlier order: the order the exchange passes of
  // the first player files gave, reached in n log n. Returns where the record at `tracked` went
  // (npos stays npos).
  size_t SortByScore(size_t tracked);

 private:
  // 16 bytes a record besides its name and date.
  struct Entry {
    uint32_t textAt = 0;  // the name, then the date, in text_
    uint8_t nameLength = 0;
    uint8_t dateLength = 0;
    uint8_t daysPlayed = 0;
    double monthScore = 0;
  };
  Entry Entered(const PlayerRecord& record, size_t reusable, uint32_t at);

  std::vector<Entry> entries_;
  std::string text_;
};
