// The league's bulletins: one layout of columns, shown with the board's bulletins' colours or
// plain; and the league's work that comes before them.

#include "bulletin/league_bulletins.h"

#include <algorithm>
#include <exception>

#include "bulletin/bulletins.h"
#include "datafiles/file_replacement.h"
#include "datafiles/items.h"
#include "datafiles/strings.h"
#include "league/board_scores.h"
#include "league/member.h"

namespace {

// Runs the league's part of a bulletin run and lays out its top ten. RunLeagueBulletins sends the
// scores, takes in the tables, and only then reads this month's and last month's table, each of
// which becomes an ANSI and a plain bulletin. Both forms share EntryLine and ColumnLine with fixed
// column widths; the plain one merely passes empty colours. Try turns a step's exception into a
// line of the returned list, so later steps still run.
constexpr size_t kListed = 10;
constexpr int kAnsiRows = 13;
constexpr size_t kIndent = 6;
constexpr size_t kNameWidth = 20;
constexpr size_t kBoardWidth = 24;
constexpr size_t kDaysWidth = 4;
constexpr size_t kScoreWidth = 8;
// The column the heads' words are centred on.
constexpr size_t kMiddle = 36;
const std::string kEsc = "\x1b";

// Cutting first keeps the subtraction from wrapping below zero, and the two extra blanks part the
// column from the next one. "Bob" at width 20 becomes 3 + 19 = 22 characters; a name of 30 is cut
// to 20 and also takes 22.
std::string Padded(std::string_view text, size_t width) {
  std::string padded(text.substr(0, width));
  padded.append(width - padded.size() + 2, ' ');
  return padded;
}

// A text wider than the column is returned whole, since a cut would change the number; the row
// then grows to the right.
std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// With a table and a note the result reads like "League - month (last month)"; without a table the
// month is left out, as there is none to name.
std::string Title(const std::string& league, const std::optional<LeagueTable>& table,
                  std::string_view note) {
  const std::string title = table ? league + " - " + MonthName(table->month) : league;
  return note.empty() ? title : title + " (" + std::string(note) + ")";
}

// The blanks that put a text of that many characters around the middle column.
std::string Centring(size_t length) {
  // Braces would take the list constructor: two characters, not the blanks.
  // NOLINTNEXTLINE(modernize-return-braced-init-list)
  return std::string(kMiddle > length / 2 ? kMiddle - length / 2 : 0, ' ');
}

// An entry's four columns, with the colour that opens each (empty for the plain bulletin).
struct Colours {
  std::string name, board, days, score;
};

// The colours stand outside the padded texts, so their characters do not count towards a width. On
// screen the board starts at column 6 + 22 = 28, the days at 28 + 26 = 54 and the score at 54 + 4
// + 2 = 60.
std::string EntryLine(const TableEntry& entry, const Colours& colours) {
  return std::string(kIndent, ' ') + colours.name + Padded(entry.name, kNameWidth) + colours.board +
         Padded(entry.board, kBoardWidth) + colours.days +
         RightAligned(TrimLeft(NumberText(entry.days)), kDaysWidth) + "  " + colours.score +
         RightAligned(TrimLeft(NumberText(static_cast<double>(entry.score))), kScoreWidth);
}

// Uses the same indent, widths and gaps as EntryLine; a change to one must be made in the other,
// or the words leave their columns.
std::string ColumnLine() {
  return std::string(kIndent, ' ') + Padded("NAME", kNameWidth) + Padded("BOARD", kBoardWidth) +
         RightAligned("DAYS", kDaysWidth) + "  " + RightAligned("SCORE", kScoreWidth);
}

// Returns 0 without a table, which keeps the bulletins' loops from reaching into an empty
// optional.
size_t ListedOf(const std::optional<LeagueTable>& table) {
  return table ? std::min(table->entries.size(), kListed) : 0;
}

// Catches what derives from std::exception and adds one line, the step's name before the reason; a
// step that succeeds adds nothing.
template <typename Step>
void Try(std::vector<std::string>& failures, const char* what, Step step) {
  try {
    step();
  } catch (const std::exception& failure) {
    failures.push_back(std::string(what) + ": " + failure.what());
  }
}

}  // namespace

std::string LeagueAnsiBulletin(const std::string& league, const std::optional<LeagueTable>& table,
                               std::string_view note) {
  const std::string title = Title(league, table, note);
  std::vector<std::string> lines = AnsiHeadLines();
  // The title's length is taken without the colour code. A title of 20 characters gets 36 - 10 =
  // 26 blanks, and one of 72 or more gets none.
  lines.insert(lines.end(), {kEsc + "[1;34m" + Centring(title.size()) + title, kEsc + "[1;37;40m",
                             ColumnLine()});
  const Colours colours{kEsc + "[1;36;40m", kEsc + "[1;35m", kEsc + "[0;36m", kEsc + "[1;32m"};
  const size_t n = ListedOf(table);
  for (size_t i = 0; i < n; ++i) lines.push_back(EntryLine(table->entries[i], colours));
  for (size_t i = n; i < kAnsiRows; ++i) lines.emplace_back();
  lines.push_back(kEsc + "[0m");
  return JoinLines(lines);
}

std::string LeaguePlainBulletin(const std::string& league, const std::optional<LeagueTable>& table,
                                std::string_view note) {
  const std::string title = Title(league, table, note);
  std::vector<std::string> lines = PlainHeadLines();
  lines.insert(lines.end(), {Centring(title.size()) + title, "", ColumnLine()});
  const size_t n = ListedOf(table);
  for (size_t i = 0; i < n; ++i) lines.push_back(EntryLine(table->entries[i], {}));
  lines.emplace_back();
  return JoinLines(lines);
}

std::vector<std::string> RunLeagueBulletins(const LeagueConfig& config, std::time_t now,
                                            const std::function<bool()>& wait) {
  std::vector<std::string> failures;
  if (SendsScores(config)) {
    Try(failures, "the scores were not sent", [&] {
      // The scores are passed as a function, so player.dat is read when SendScores calls for it,
      // and a failure in that read is then reported under this step.
      SendScores(
          config, [] { return ReadBoardScores(); }, now, wait);
    });
  }
  Try(failures, "the league's tables were not taken in", [&] { TossTables(config, now, wait); });
  // Read after the toss, so that a table just taken in is already in the bulletins.
  const std::optional<LeagueTable> table = ReadCurrentTable(config, now);
  const std::optional<LeagueTable> last = ReadLastMonthTable(config, now);
  // The four files share one step: the first that fails skips those after it and gives a single
  // line, while those before it stay replaced. A missing table is no failure; its bulletin has the
  // heads without entries.
  Try(failures, "the league's bulletins were not written", [&] {
    ReplaceFile(config.ansiBulletin, LeagueAnsiBulletin(config.league, table));
    ReplaceFile(config.plainBulletin, LeaguePlainBulletin(config.league, table));
    ReplaceFile(config.lastAnsiBulletin, LeagueAnsiBulletin(config.league, last, kLastMonth));
    ReplaceFile(config.lastPlainBulletin, LeaguePlainBulletin(config.league, last, kLastMonth));
  });
  return failures;
}
