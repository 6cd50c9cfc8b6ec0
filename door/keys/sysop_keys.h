// The sysop's keys at the local keyboard, offered every local key by the input loop.
#pragma once

// The dispatch of the sysop's extended keys, offered every local key by DoorInput. Keys of the
// caller's link never reach it.
void SysopKey(int keyCode);
