// rankbul's work: the month's top ten read from player.dat and written as an ANSI and a plain
// bulletin, apart from main so that the tests can run it on files of their own.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "monthfiles/player_file.h"

// A reason the bulletins cannot be built, told to the sysop in one line.
struct BulletinFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct BulletinEntry {
  std::string name;  // as player.dat holds it
  double daysPlayed = 0;
  double monthScore = 0;
};

struct BulletinPaths {
  std::string ansi;
  std::string plain;
};

// The two paths after the door's lines (four, six for a GTUSER.BBS board) and one skipped item.
BulletinPaths ReadBulletinPaths(std::string_view configuration);
// The first records of player.dat, at most ten, read as the game reads them and no further, so
// that a file of any size takes no more memory than ten records. Raises BulletinFailure.
std::vector<BulletinEntry> ReadTopTen(PlayerFileReader& playerFile);

// Values laid out in print zones of 14 columns; control characters take no column.
std::string ZoneLine(const std::vector<std::string>& values);

// The heads' first lines, down to the line before the title, that every bulletin shares.
std::vector<std::string> AnsiHeadLines();
std::vector<std::string> PlainHeadLines();

std::string AnsiBulletin(const std::vector<BulletinEntry>& entries);
std::string PlainBulletin(const std::vector<BulletinEntry>& entries);

// What rankbul tells the sysop without stopping: a line of the configuration that holds a
// bulletin path and another item.
using BulletinNotice = std::function<void(const std::string& notice)>;

// The whole program: reads the configuration and player.dat in the current directory and
// writes both bulletins, each notice told as soon as it is found. Raises BulletinFailure.
void BuildBulletins(const std::string& configPath, const BulletinNotice& notice = nullptr);
