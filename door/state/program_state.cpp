// The one instance of the program's state, and its reset.

#include "door/state/program_state.h"

#include "serial/serial.h"

ProgramState& Program() {
  static ProgramState state;
  return state;
}

CallerRecord& Caller() {
  return Program().caller;
}

ScreenCopy& CallerScreen() {
  return Program().callerScreen;
}

std::string& ConfigRemainder() {
  return Program().configRemainder;
}

bool CommandLineSaysLocal() {
  return Program().commandLineLocal;
}

bool VisitTakesExitRequest() {
  return Program().boardTakesExitRequest;
}

void ResetProgramState() {
  // The serial kit keeps these settings outside ProgramState, so the assignment below cannot reset
  // them.
  SerialClose();
  SerialSetLinkName("");
  SerialSetUtf8(false);
  // Assigning into the same object keeps references from Caller() or CallerScreen() valid; they
  // then see the fresh values.
  Program() = ProgramState{};
}
