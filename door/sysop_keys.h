#pragma once

// The dispatch of the sysop's extended keys, offered every local key by DoorInput.
void SysopKey(int keyCode);
void SysopChat();
void SysopShell();
