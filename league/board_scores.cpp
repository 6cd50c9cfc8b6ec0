// The board's best players for the score packet, from monthfiles' reader.

#include "league/board_scores.h"

#include <algorithm>
#include <cmath>

#include "datafiles/strings.h"
#include "league/failure.h"

namespace {

std::int64_t WholeValue(double value, std::int64_t most, const char* what) {
  // The test is written as a negated "in range" because every comparison with NaN is false, so NaN
  // is refused too. It must come before the cast, which is undefined for a value that does not
  // fit.
  if (!(value >= 0 && value <= static_cast<double>(most) && value == std::floor(value))) {
    throw LeagueFailure(std::string("player.dat is damaged: ") + what + " out of range");
  }
  return static_cast<std::int64_t>(value);
}

// The best kMaxPacketPlayers of the records given, equal scores in their order of coming,
// held in at most twice that many at a time.
class BestPlayers {
 public:
  // Both numbers are checked before the record can be ranked, so one damaged record refuses the
  // whole file even if its player would not make the list.
  void Add(std::string_view name, double score, int days) {
    players_.push_back({LeagueName(name), WholeValue(score, kMaxScore, "a score"),
                        static_cast<int>(WholeValue(days, kMaxDays, "a day count"))});
    // Sorting waits until the list is twice the limit, so each cut pays for another
    // kMaxPacketPlayers records. Survivors stay ahead of later arrivals, which keeps ties in file
    // order across cuts.
    if (players_.size() == 2 * kMaxPacketPlayers) Keep();
  }
  std::vector<PlayerScore> Take() {
    // The records since the last cut are still unsorted, and there may be fewer than the limit.
    Keep();
    return std::move(players_);
  }

 private:
  void Keep() {
    std::stable_sort(players_.begin(), players_.end(),
                     [](const PlayerScore& a, const PlayerScore& b) { return a.score > b.score; });
    if (players_.size() > kMaxPacketPlayers) players_.resize(kMaxPacketPlayers);
  }
  std::vector<PlayerScore> players_;
};

BoardScores ScoresFrom(PlayerFileReader& reader) {
  BoardScores scores;
  scores.month = MonthOfDate(TrimBlanks(reader.FileDate()));
  BestPlayers best;
  while (const std::optional<PlayerRecord> record = reader.NextRecord()) {
    best.Add(record->name, record->monthScore, record->daysPlayed);
  }
  scores.players = best.Take();
  return scores;
}

// Takes a callable rather than a reader so that opening the file happens inside the try, and
// failures of opening and of reading are reworded alike. A LeagueFailure from WholeValue passes
// through unchanged.
template <typename Open>
BoardScores ReadWith(Open open) {
  try {
    PlayerFileReader reader = open();
    return ScoresFrom(reader);
  } catch (const MonthFileFailure& failure) {
    if (failure.number == kMonthFileMissing) {
      throw LeagueFailure(std::string("cannot read ") + kPlayerFile +
                          " (run tandinit there first; " + kTandinitResets + ")");
    }
    if (failure.number != kMonthFileDamaged) throw LeagueFailure(failure.what());
    throw LeagueFailure(std::string(kPlayerFile) + " is damaged: " + failure.what());
  }
}

}  // namespace

BoardScores ReadBoardScores(const std::string& path) {
  return ReadWith([&] { return PlayerFileReader(path); });
}
