// league.cfg at the start, the league's deals and the scores after each save, each failure a
// line in league.log that leaves the visit as it was; an unusable league.cfg is shown to the
// sysop too.

#include "game/league.h"

#include <ctime>
#include <exception>
#include <string_view>

#include "base/printable.h"
#include "datafiles/file_lock.h"
#include "door/screen/local_screen.h"
#include "door/state/clock.h"
#include "door/state/error_log.h"
#include "door/state/program_state.h"
#include "game/records.h"
#include "league/board_scores.h"
#include "league/deals.h"
#include "league/member.h"
#include "league/spool.h"
#include "platform/machine.h"

namespace {

// The machine's local time, which the game's dates come from.
std::time_t MachineTime() {
  const LocalTime t = TheMachine().Now();
  std::tm local{};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Where the sysop looks: league.log, HINJO.ERR, and the console below where an error's detail
// would be, for two seconds (a key ends them) before the visit goes on.
void TellUnusableConfig(const std::string& why) {
  const std::string line = why + "; the door plays outside the league";
  LogLeague(MachineTime(), line);
  LogFileDetail(line);
  if (!Program().linkWithoutConsole.empty() || Caller().localDisplay != -1) return;
  constexpr size_t kWidth = 79;
  LocalPrintAt(22, 1, PrintableText(line).substr(0, kWidth), 15, 0);
  DelaySecondsOrKey(2);
}

}  // namespace

void JoinLeague() {
  GameState& game = Game();
  game.league.reset();
  try {
    game.league = ReadLeagueConfig();
  } catch (const std::exception& failure) {
    TellUnusableConfig(failure.what());
    return;
  }
}

bool InLeague() {
  return Game().league.has_value();
}

std::optional<UniformSource> LeagueDealShuffle(const std::string& date) {
  const GameState& game = Game();
  if (!game.league) return std::nullopt;
  const std::optional<Month> month = MonthOfDate(date);
  if (!month) {
    LogLeague(MachineTime(),
              "the deals of a file dated " + PrintableText(date) + " are the board's own");
    return std::nullopt;
  }
  try {
    return LeagueDealSource(*game.league, *month);
  } catch (const std::exception& failure) {
    LogLeague(MachineTime(),
              "the deals of " + MonthText(*month) + " are the board's own: " + failure.what());
    return std::nullopt;
  }
}

void SendLeagueScores() {
  const GameState& game = Game();
  if (!game.league || !SendsScores(*game.league)) return;
  try {
    // Ten tries a twentieth of a second apart on the machine's clock.
    SendScores(
        *game.league, [] { return ReadBoardScores(); }, MachineTime(),
        PollingWait(10, [] { TheMachine().Sleep(50); }));
  } catch (const std::exception& failure) {
    LogLeague(MachineTime(), std::string("the scores wait for the next save: ") + failure.what());
  }
}

std::optional<LeagueTable> LeagueTableNow() {
  const GameState& game = Game();
  if (!game.league) return std::nullopt;
  return ReadCurrentTable(*game.league, MachineTime());
}
