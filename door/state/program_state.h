// Every piece of state the program keeps for the whole run, declared in one place, and the one
// reset that gives each test a fresh program.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "door/state/caller_record.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"

// Below this layer, the serial kit keeps the caller's link, its name from the command line and
// the caller's character set (serial/serial.h), and the platform the installed machine with its
// word on whether the caller is still there (platform/machine.h).
struct ProgramState {
  CallerRecord caller;
  ScreenCopy callerScreen;  // what the caller has been sent (door/screen/caller_screen.h)
  KeyDecoder callerKeys{KeySource::kCaller};  // the caller's keys (door/keys/caller_keys.h)
  bool commandLineLocal = false;              // the command line asked for a local visit
  bool carrierIgnored = false;  // the visit ends already: no lost carrier ends it again
  // The board reads the sysop's exit request (Alt-X, Alt-N) back from its drop file; set by
  // start-up from the drop file's format.
  bool boardTakesExitRequest = false;
  // The caller's link when no sysop's console is beside the door (the caller on standard I/O,
  // or standard output going nowhere, as on a board's socket doors), in the words of
  // HINJO_PORT; empty when a console is there or the link is not known before the start. Set
  // by the program.
  std::string linkWithoutConsole;
  std::string configRemainder;  // the configuration after the door's lines, for the game
  std::any game;                // the game's GameState (game/records.h), made on first use
  // Where DisplayFile looks, in order, for a picture the door's directory does not have: the
  // installed stock pictures. Set by the program; none in tests unless they ask.
  std::vector<std::string> pictureDirectories;
};
ProgramState& Program();

// The program-wide caller record.
CallerRecord& Caller();
// The copy of the caller's screen.
ScreenCopy& CallerScreen();
// What the configuration file holds after the door's lines (the game's items), handed over
// still unread; empty in local mode or when no configuration was read.
std::string& ConfigRemainder();
// The command line asked for a local visit.
bool CommandLineSaysLocal();
// The board reads the sysop's exit request back (the PCBoard files).
bool VisitTakesExitRequest();

// Everything above as at the program's start, and the serial kit's link closed, no link name and
// the caller in CP437. The machine and the kit's link opener stay: they are installed by whoever
// owns them (the program, or a test's fake).
void ResetProgramState();
