// The caller's view taken before a chat or a shell and given back after it, once the caller
// has pressed Enter.

#include "door/keys/caller_view.h"

#include "door/keys/enter_prompts.h"
#include "door/screen/output.h"
#include "door/state/program_state.h"

CallerView SaveCallerView() {
  const CallerRecord& c = Caller();
  return {SaveScreen(0, 1), c.cursorRow, c.cursorColumn, c.inputText};
}

void ResumeCallerView(const CallerView& view) {
  CallerRecord& c = Caller();
  PressEnter();
  RepaintScreen(view.screen);
  c.cursorRow = view.row;
  c.cursorColumn = view.column;
  DoorPrint("", 15, 0, 0, 0, view.row, view.column);
  c.inputText = view.typed;
}
