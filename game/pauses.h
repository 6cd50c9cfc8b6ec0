// The small waits every screen of the game shares: the any-key pause and the key the caller gave.
#pragma once

#include <string>

// "- Any Key -" on the row, waiting at most 30 seconds.
void WaitAnyKey(int row);
// The key the caller gave, upper-cased; empty for Enter.
std::string UpperKey();
