// tandinit's work: the fresh data files of a new installation.
#pragma once

// Writes a fresh player.dat and hiscore.dat and the empty placeholder x.crd in the current
// directory, replacing what was there. Raises FileFailure when a file cannot be written.
void InitialiseDataFiles();
