// The names of the month's files in the door's directory, which their readers and writers and
// the lock's clean-up share.
#pragma once

inline constexpr const char* kPlayerFile = "player.dat";
inline constexpr const char* kScoreFile = "hiscore.dat";
