// The any-key pause and the caller's key.

#include "game/pauses.h"

#include "datafiles/strings.h"
#include "door/keys/input.h"
#include "door/state/program_state.h"

void WaitAnyKey(int row) {
  DoorInput(1, 30, 0, 0, 1, "- Any Key -", 9, 0, row, 34, 0);
}

std::string UpperKey() {
  return Upper(Caller().inputText);
}
