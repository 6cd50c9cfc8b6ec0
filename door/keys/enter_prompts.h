// The two Enter prompts on row 23, each a DoorInput of its own.
#pragma once

// " Press (ENTER) to Continue ": waits for Enter, then puts the cursor back.
void PressEnter();
// The same with "or (E) to Exit": a single key answers, left in Caller().inputText.
void PressEnterOrExit();
