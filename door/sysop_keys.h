#pragma once

// The dispatch of the sysop's extended keys, offered every local key by DoorInput. Keys of the
// caller's link never reach it.
void SysopKey(int keyCode);
// F10: the sysop and the caller type to each other; Esc at the console ends it and the time
// it took is given back to the caller.
void SysopChat();
// F5: the sysop's command shell while the caller waits; its time counts against the caller.
void SysopShell();
