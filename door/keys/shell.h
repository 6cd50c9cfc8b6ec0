// F5, the sysop's command shell.
#pragma once

// The sysop's command shell while the caller waits; its time counts against the caller.
void SysopShell();
