#include "door/sysop_keys.h"

// Placeholder until the sysop keys are built: extended keys are ignored.
void SysopKey(int /*keyCode*/) {}
void SysopChat() {}
void SysopShell() {}
