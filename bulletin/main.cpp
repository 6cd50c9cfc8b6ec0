// rankbul's entry point: --help and --version answered first; otherwise the command line to
// BuildBulletins and, on a board in a league, the league's work and bulletins; each failure to
// one line on stderr.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "bulletin/bulletins.h"
#include "bulletin/league_bulletins.h"
#include "bulletin/web_page.h"
#include "datafiles/file_lock.h"
#include "datafiles/strings.h"
#include "datafiles/system_log.h"
#include "league/config.h"
#include "options/standard_options.h"

namespace {

std::string Usage() {
  return "Usage: rankbul CONFIG [--html FILE]\n"
         "  or:  rankbul --help | -h | --version\n"
         "\n"
         "Writes the month's top ten from player.dat in the current directory (the\n"
         "door's directory) as two bulletins, one in ANSI colour and one plain, at the\n"
         "two paths that the door's configuration file CONFIG names after the door's\n"
         "lines and one unused item. Run it after each visit or from the board's daily\n"
         "event.\n"
         "\n"
         "On a board in a league (league.cfg in the current directory) it then sends\n"
         "the month's scores to the hub, takes the hub's table in (as tandleague send\n"
         "and toss do) and writes the league's top ten, each player with his board, as\n"
         "two more bulletins: leagbull.ans and leagbull.txt, or the paths that\n"
         "league.cfg's ansibulletin and plainbulletin lines name.\n"
         "\n"
         "With --html FILE it last writes the month's top ten (and the league's) as a\n"
         "small web page to FILE, for the board's web site.\n"
         "\n" +
         StandardOptionsSection() +
         "\n"
         "Environment: none is read.\n"
         "\n"
         "Exit status: 0 when the bulletins were written; 1, with one line on standard\n"
         "error for each failure, when CONFIG, player.dat or league.cfg cannot be\n"
         "read, a bulletin cannot be written, or the league's scores or table could\n"
         "not be carried (see league.log).\n"
         "The manual page: rankbul(6), man rankbul.\n";
}

// Another program has the league's files: a tenth of a second between tries, ten seconds in all.
std::function<bool()> WaitALittle() {
  return PollingWait(100, std::chrono::milliseconds(100));
}

// The league's part, after the board's bulletins; the failures, one line each.
std::vector<std::string> LeagueWork() {
  std::optional<LeagueConfig> config;
  try {
    config = ReadLeagueConfig();
  } catch (const std::exception& failure) {
    return {failure.what()};
  }
  if (!config) return {};
  return RunLeagueBulletins(*config, std::time(nullptr), WaitALittle());
}

}  // namespace

// The sysop runs this by hand: a failure is one line on stderr and exit code 1.
int main(int argc, char** argv) {
  KeepStandardDescriptorsTaken();
  if (AnswerStandardOption(argc, argv, "rankbul", Usage())) return 0;
  std::string commandLine;
  std::optional<std::string> webPage;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--html" && i + 1 < argc) {
      webPage = argv[++i];
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argument;
  }
  int code = 0;
  try {
    BuildBulletins(TrimBlanks(commandLine), [](const std::string& notice) {
      std::fprintf(stderr, "rankbul: %s\n", notice.c_str());
    });
  } catch (const BulletinFailure& failure) {
    std::fprintf(stderr, "rankbul: %s\n", failure.what());
    code = 1;
  }
  for (const std::string& failure : LeagueWork()) {
    std::fprintf(stderr, "rankbul: league: %s\n", failure.c_str());
    code = 1;
  }
  if (!webPage) return code;
  try {
    BuildWebPage(TrimBlanks(commandLine), *webPage);
  } catch (const BulletinFailure& failure) {
    std::fprintf(stderr, "rankbul: web page: %s\n", failure.what());
    code = 1;
  }
  return code;
}
