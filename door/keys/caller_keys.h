// The caller's keys as the door reads them from the link. A terminal's escape sequence is one
// key: the cursor keys become the keypad keys the game plays with (Left "4", Right "6", Up "5"),
// Down and every other sequence (function keys, an unknown CSI) are dropped whole. Nothing else
// the caller sends is lost: an Esc that begins no sequence (nothing follows it for a moment, or
// a letter does) is Esc and what follows is itself, a sequence left unfinished is its bytes, and
// DEL, a terminal's backspace key, is a backspace (8). Sysop keys never come from here.
#pragma once

// The next key from the caller, 0 when none is waiting. It may wait a moment for the rest of a
// sequence that has begun.
int ReadCallerKey();

// Drops a sequence begun and the keys decoded but not yet read.
void FlushCallerKeys();
