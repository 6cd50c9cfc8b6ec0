// player.dat and hiscore.dat: the month's players and last month's winner, read at start-up
// and saved after play, and what the game does when they are missing or damaged.
#pragma once

#include <string>
#include <string_view>

// player.dat's date and count; the players themselves and hiscore.dat come with LoadScoreFiles.
void ReadPlayerHeader();
void LoadScoreFiles();
// Writes the player table back to player.dat.
void SavePlayerFile();

// A name as player.dat stores it and as a caller's name is compared with it: double quotes
// become apostrophes (the list form cannot hold them) and control characters become blanks
// (no name can send escape sequences to other callers' screens).
std::string StoredName(std::string_view name);

// Where the error log says a data file failed.
namespace datafile_location {
constexpr int kPlayerFile = 210;
constexpr int kScoreFile = 220;
constexpr int kDealFile = 230;
}  // namespace datafile_location

// Missing or damaged player files: tells both screens that the sysop must run tandinit, then
// ends through the error reporter (53 missing, 62 damaged). Nothing is written.
[[noreturn]] void PlayerFilesFailure(int location, int number);
