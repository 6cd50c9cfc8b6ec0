// The caller's keys as the door reads them from the link. A terminal's escape sequence is one
// key: the cursor keys become the keypad keys the game plays with (Left "4", Right "6", Up "5"),
// Down and every other sequence (function keys, an unknown CSI) are dropped whole, and an Esc
// that nothing follows for a moment stays Esc. Sysop keys never come from here.
#pragma once

// The next key from the caller, 0 when none is waiting. It may wait a moment for the rest of a
// sequence that has begun.
int ReadCallerKey();

// Drops a sequence begun and the keys decoded but not yet read.
void FlushCallerKeys();
