// The compact player table: records in and out of it, the search by name and the sort by score.

#include "monthfiles/player_table.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

std::string StoredName(std::string_view name) {
  std::string stored(name.substr(0, kStoredNameLength));
  for (char& ch : stored) {
    if (ch == '"') ch = '\'';
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  }
  return stored;
}

PlayerRecord PlayerTable::Record(size_t i) const {
  return {std::string(Name(i)), std::string(LastPlayDate(i)), MonthScore(i), DaysPlayed(i)};
}

std::string_view PlayerTable::Name(size_t i) const {
  const Entry& e = entries_[i];
  return std::string_view(text_).substr(e.textAt, e.nameLength);
}

std::string_view PlayerTable::LastPlayDate(size_t i) const {
  const Entry& e = entries_[i];
  return std::string_view(text_).substr(e.textAt + e.nameLength, e.dateLength);
}

size_t PlayerTable::Find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (Name(i) == name) return i;
  }
  return std::string::npos;
}

void PlayerTable::Reserve(size_t records, size_t textBytes) {
  entries_.reserve(records);
  text_.reserve(textBytes);
}

// The entry of a record whose name and date go at `at` when they fit the `reusable` bytes
// there, otherwise at the end of the text.
PlayerTable::Entry PlayerTable::Entered(const PlayerRecord& record, size_t reusable, uint32_t at) {
  if (record.lastPlayDate.size() > kLongestPlayDate) {
    throw std::out_of_range("a play date longer than " + std::to_string(kLongestPlayDate));
  }
  if (record.daysPlayed < 0 || record.daysPlayed > kMostDaysPlayed) {
    throw std::out_of_range("days played outside 0 to " + std::to_string(kMostDaysPlayed));
  }
  const std::string name = StoredName(record.name);
  const size_t bytes = name.size() + record.lastPlayDate.size();
  Entry e;
  if (bytes <= reusable) {
    e.textAt = at;
    text_.replace(at, name.size(), name);
    text_.replace(at + name.size(), record.lastPlayDate.size(), record.lastPlayDate);
  } else {
    if (text_.size() + bytes > std::numeric_limits<uint32_t>::max()) {
      throw std::length_error("a player table beyond 4 GiB of names and dates");
    }
    e.textAt = static_cast<uint32_t>(text_.size());
    text_ += name;
    text_ += record.lastPlayDate;
  }
  e.nameLength = static_cast<uint8_t>(name.size());
  e.dateLength = static_cast<uint8_t>(record.lastPlayDate.size());
  e.daysPlayed = static_cast<uint8_t>(record.daysPlayed);
  e.monthScore = record.monthScore;
  return e;
}

void PlayerTable::Append(const PlayerRecord& record) {
  entries_.push_back(Entered(record, 0, 0));
}

// The record's old name and date become room for the new ones; what they do not fill stays
// unused until the table is read again.
void PlayerTable::Put(size_t i, const PlayerRecord& record) {
  const Entry old = entries_.at(i);
  entries_[i] = Entered(record, size_t{old.nameLength} + old.dateLength, old.textAt);
}

void PlayerTable::Erase(size_t i) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

size_t PlayerTable::SortByScore(size_t tracked) {
  // The tracked record's place in a stable order: after every higher score, and after the equal
  // scores that stood before it.
  size_t at = 0;
  if (tracked != std::string::npos) {
    const double score = entries_[tracked].monthScore;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const double other = entries_[i].monthScore;
      if (other > score || (other == score && i < tracked)) ++at;
    }
  }
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.monthScore > b.monthScore; });
  return tracked == std::string::npos ? tracked : at;
}
