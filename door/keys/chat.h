// F10, the sysop's chat with the caller.
#pragma once

// The sysop and the caller type to each other; Esc at the console ends it and the time it took
// is given back to the caller.
void SysopChat();
