// tandedit's entry point: --help and --version answered first; otherwise one command on the
// month's files in the current directory, its result on standard output, a refusal or failure
// in one line on standard error.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/file_lock.h"
#include "datafiles/system_log.h"
#include "edit/check.h"
#include "edit/league_view.h"
#include "edit/records.h"
#include "monthfiles/month_lock.h"
#include "monthfiles/player_file.h"
#include "options/standard_options.h"

namespace {

// Turns a command line into one call and that call's outcome into an exit status. main answers the
// standard options, then Run chooses by the command's name and its count of operands. A command
// that refuses or fails throws, and main prints the message and returns 1. The commands that
// change files are given TakeLock as a function, so the lock is taken by the code that saves, when
// it needs it.
constexpr int kRefused = 1;
// Kept apart from kRefused so that a script can tell a mistyped command from one that was
// understood but refused.
constexpr int kUsage = 2;

// The commands, the exit statuses and the 36 characters are written out as plain text, not taken
// from Run or the constants, so a change there needs the same change here.
std::string Usage() {
  return "Usage: tandedit list [--json]\n"
         "  or:  tandedit remove NAME\n"
         "  or:  tandedit rename OLD NEW\n"
         "  or:  tandedit give-day NAME\n"
         "  or:  tandedit check [--repair]\n"
         "  or:  tandedit league\n"
         "  or:  tandedit --help | -h | --version\n"
         "\n"
         "The sysop's tool for the month's records in the current directory (the\n"
         "door's directory); run it as the board's user. Names are matched as the door\n"
         "matches them: exactly, case and blanks counting, cut to 36 characters.\n"
         "\n"
         "  list       the month's players as the top ten orders them (name, score,\n"
         "             days, last day played), then hiscore.dat's high score, last\n"
         "             month's best; --json for scripts (names in UTF-8)\n"
         "  remove     takes the player's record out of player.dat\n"
         "  rename     gives the record a new name, one the door would store and no\n"
         "             other player of the month has\n"
         "  give-day   a day back to a caller whose call a crash ended: one day\n"
         "             played fewer, the score as it is\n"
         "  check      reads player.dat, hiscore.dat, the deal files n.crd and, in a\n"
         "             league, league.cfg, the month's tables and what the league\n"
         "             took (league/tables/, league/taken, league/boards) as the door\n"
         "             reads them and\n"
         "             says of each whether it is sound, or what is wrong and what\n"
         "             the door does about it; --repair does that: a damaged deal\n"
         "             file is dealt afresh, the records of player.dat that cannot be\n"
         "             read are set aside in player.bad (every sound one is kept)\n"
         "  league     in a league: the members, when each was last heard from, what\n"
         "             waits in the outbound, the last refusals of league.log\n"
         "\n"
         "Each change waits for the lock of the month's files (tandral.lck) and is\n"
         "merged the way the door saves, so a node saving at the same moment loses\n"
         "nothing.\n"
         "\n" +
         StandardOptionsSection() +
         "\n"
         "Environment: none is read.\n"
         "\n"
         "Exit status: 0 when the command did its work (check: when every file is\n"
         "sound, after --repair when every file is sound or mended); 1, with one line\n"
         "on standard error, when it refused or failed and changed nothing; 2 for a\n"
         "command line it does not know.\n"
         "The manual page: tandedit(6), man tandedit.\n";
}

FileLock TakeLock() {
  return LockMonthFilesOrFail();
}

// A toss of the door, rankbul or tandleague holds the league's files: a tenth of a second
// between tries, ten seconds in all.
std::function<bool()> WaitForTheLeague() {
  return PollingWait(100, std::chrono::milliseconds(100));
}

// Writes by length, so a percent sign in a name is not read as a format. The 0 it returns lets Run
// print and give the exit status in one expression.
int Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

int Check(bool repair) {
  std::vector<FileVerdict> verdicts = CheckMonthFiles(repair, TakeLock, LeagueDealSourceOf);
  // The league's verdicts join the same list, so they count towards the exit status; outside a
  // league the list is empty and adds nothing. The loop variable is not const so that the strings
  // can be moved out.
  for (FileVerdict& league : CheckLeagueFiles(repair, std::time(nullptr), WaitForTheLeague())) {
    verdicts.push_back(std::move(league));
  }
  bool sound = true;
  for (const FileVerdict& verdict : verdicts) {
    std::printf("%s: %s%s\n", verdict.file.c_str(),
                verdict.sound ? "sound: " : "NOT SOUND: ", verdict.what.c_str());
    // Comes after the printing, so an unsound file does not hide the verdicts behind it. Sound,
    // unsound, sound gives true, false, false, and the status is 1.
    sound = sound && verdict.sound;
  }
  return sound ? 0 : kRefused;
}

// Needs at least one argument, which main has made sure of before calling.
int Run(const std::vector<std::string>& args) {
  const std::string& command = args[0];
  // The command itself is not counted: "rename OLD NEW" has three arguments and two operands. A
  // missing or extra operand matches no branch and ends at the usage error, before any file is
  // touched.
  const size_t operands = args.size() - 1;
  if (command == "list" && operands == 0) return Print(PlayerList());
  if (command == "list" && operands == 1 && args[1] == "--json") return Print(PlayerListJson());
  if (command == "remove" && operands == 1) {
    // The name is turned into the door's bytes before it is looked up. The removal finishes before
    // Print is called, so a refusal leaves standard output empty.
    return Print(RemovePlayer(TypedName(args[1]), TakeLock) + "\n");
  }
  if (command == "rename" && operands == 2) {
    return Print(RenamePlayer(TypedName(args[1]), TypedName(args[2]), TakeLock) + "\n");
  }
  if (command == "give-day" && operands == 1) {
    return Print(GiveDayBack(TypedName(args[1]), TakeLock) + "\n");
  }
  // Without --repair the lock function is still passed on, but the false asks for verdicts alone.
  if (command == "check" && operands == 0) return Check(false);
  if (command == "check" && operands == 1 && args[1] == "--repair") return Check(true);
  if (command == "league" && operands == 0) return Print(LeagueReport());
  std::fprintf(stderr, "tandedit: unknown command line (see tandedit --help)\n");
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before any file is opened: on POSIX a new file takes the lowest free descriptor, and one
  // numbered 1 or 2 would receive the text printed here.
  KeepStandardDescriptorsTaken();
  if (AnswerStandardOption(argc, argv, "tandedit", Usage())) return 0;
  // Run reads args[0] without a test, so an empty command line has to end here.
  if (argc < 2) {
    std::fprintf(stderr, "tandedit: name a command (see tandedit --help)\n");
    return kUsage;
  }
  try {
    // Starts at argv + 1 to leave out the program's name, so that args[0] is the command.
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& failure) {
    // EditRefusal arrives here as well as other failures; its text is written to stand alone after
    // the program's name.
    std::fprintf(stderr, "tandedit: %s\n", failure.what());
    return kRefused;
  }
}
