// A small reader of player.dat: its date line, its count and the records' first values.

#include "league/board_scores.h"

#include <algorithm>
#include <cmath>

#include "datafiles/text_files.h"
#include "league/failure.h"

namespace {

// The most records a count may claim: beyond the file's own lines it is damage.
bool IsCount(double count, size_t lines) {
  return count >= 0 && count == std::floor(count) && count <= static_cast<double>(lines);
}

std::int64_t WholeValue(double value, std::int64_t most, const char* what) {
  if (!(value >= 0 && value <= static_cast<double>(most) && value == std::floor(value))) {
    throw LeagueFailure(std::string("player.dat is damaged: ") + what + " out of range");
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace

BoardScores BoardScoresOf(std::string_view playerFile) {
  ItemReader reader(playerFile);
  const std::optional<std::string> date = reader.NextText();
  const std::optional<double> count = reader.NextNumber();
  if (!date || !count || !IsCount(*count, SplitLines(playerFile).size())) {
    throw LeagueFailure("player.dat is damaged: no date line or no player count");
  }
  BoardScores scores;
  scores.month = MonthOfDate(TrimBlanks(*date));
  const auto records = static_cast<size_t>(*count);
  for (size_t i = 0; i < records; ++i) {
    const std::optional<std::string> name = reader.NextText();
    reader.NextText();  // the day of the last play
    const std::optional<double> score = reader.NextNumber();
    const std::optional<double> days = reader.NextNumber();
    if (!name || !score || !days) throw LeagueFailure("player.dat is damaged: a record is short");
    scores.players.push_back({LeagueName(*name), WholeValue(*score, kMaxScore, "a score"),
                              static_cast<int>(WholeValue(*days, kMaxDays, "a day count"))});
  }
  std::stable_sort(scores.players.begin(), scores.players.end(),
                   [](const PlayerScore& a, const PlayerScore& b) { return a.score > b.score; });
  if (scores.players.size() > kMaxPacketPlayers) scores.players.resize(kMaxPacketPlayers);
  return scores;
}

BoardScores ReadBoardScores(const std::string& path) {
  const std::optional<std::string> content = ReadWholeFile(path);
  if (!content) throw LeagueFailure("cannot read " + path + " (run tandinit there first)");
  return BoardScoresOf(*content);
}
