// The game's start-up after the door's, the intro, the menu and the way back to the board.

#include "game/start.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/configuration.h"
#include "options/standard_options.h"
#include "datafiles/whole_files.h"
#include "door/keys/file_display.h"
#include "door/keys/input.h"
#include "door/screen/output.h"
#include "door/state/clock.h"
#include "door/state/program_state.h"
#include "door/state/visit_end.h"
#include "door/visit/startup.h"
#include "game/eligibility.h"
#include "game/league.h"
#include "game/maintenance.h"
#include "game/pauses.h"
#include "game/records.h"
#include "game/score_screen.h"
#include "game/settings.h"
#include "game/visit_month_files.h"
#include "platform/files.h"

namespace {

// In local mode the door reads no configuration; the game still takes its settings from the
// file named on the command line, after the door's lines, when there is one.
std::string LocalSettingsText() {
  const std::string& path = Caller().configPath;
  if (path.empty()) return {};
  const std::string found = FindFileAnyCase(path);
  const std::optional<std::string> content = ReadWholeFile(found);
  if (!content) return {};
  ConfigurationParts parts = SplitConfiguration(*content);
  TellCrowdedPathLines(found, parts);
  return std::move(parts.items);
}

const char* const kCredit = "Tandral by the Tandral Developers";
// The maker's lines of the goodbye screen: the program, its licence and where a sysop reads more.
std::array<std::string, 3> MakerLines() {
  return {"Tandral " + std::string(TandralVersion()) + " by the Tandral developers",
          "Free software under the MIT licence", "The sysop's manual: man tandral"};
}

}  // namespace

void StartGame(const std::vector<std::string>& arguments) {
  CallerRecord& c = Caller();
  c.doorName = "Tandral";
  c.doorVersion = " V" + std::string(TandralVersion());
  c.doorShortName = "tandral";
  c.keyTimeoutSeconds = 300;
  DoorStartup(arguments);
  const std::string items = CommandLineSaysLocal() ? LocalSettingsText() : ConfigRemainder();
  ConfigRemainder().clear();
  const GameSettings settings = ReadGameSettings(items);
  Game().handsPerDay = settings.handsPerDay;
  Game().makeupDays = settings.makeupDays;
  JoinLeague();
  DetectTerminal();
  FlushInput(0);
  ReadPlayerHeader();
  CheckMonthlyMaintenance();
  LoadScoreFiles();
  ShowIntro();
  MainMenu();
}

void ShowIntro() {
  DisplayFile("intro.ans", 0, 1);
  DoorPrint(kCredit, 5, 0, 0, 0, 19, 0, 0, 1, 0, 0);
  WaitAnyKey(22);
}

void MainMenu() {
  for (;;) {
    DoorCls(0);
    FlushInput(0);
    // A league board's menu offers the league's top ten too.
    DisplayFile(InLeague() ? "lmenu.ans" : "menu.ans", 0, 1);
    FlushInput(0);
    bool redraw = false;
    while (!redraw) {
      DoorInput(1, 270, 0, 0, 1, "", 0, 0, 22, 1, 0);
      const std::string choice = UpperKey();
      if (choice == "Q") LeaveGame();
      if (choice == "P") {
        // Play comes back here only when the caller's month is used up.
        if (EnterPlay() == AfterPlay::kLeave) LeaveGame();
        redraw = true;
      } else if (choice == "I") {
        DisplayFile("instr.ans", 0, 1);
        WaitAnyKey(22);
        redraw = true;
      } else if (choice == "S") {
        ShowScores();
        redraw = true;
      } else if (choice == "L" && InLeague()) {
        ShowLeagueScores();
        redraw = true;
      }
    }
  }
}

void LeaveGame() {
  DoorCls(0);
  int row = 1;
  for (const std::string& line : MakerLines()) DoorPrint(line, 2, 0, 0, 0, row++, 2, 0, 0, 0, 0);
  DoorPrint("~Returning To~ " + Caller().bbsName, 14, 0, 0, 0, 5, 2, 0, 0, 0, 1);
  DelaySeconds(2);
  throw VisitEnd{"N"};
}
