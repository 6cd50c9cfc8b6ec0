#include "door/status_line.h"

// Placeholder until the status line is built.
void StatusLine() {}
void HelpLine() {}
