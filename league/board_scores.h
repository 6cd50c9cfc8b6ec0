// The board's own month as the score packet carries it, from player.dat.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/month.h"
#include "league/packets.h"
#include "monthfiles/player_file.h"

struct BoardScores {
  std::optional<Month> month;        // none in a fresh file, before the first month starts
  std::vector<PlayerScore> players;  // the best first, at most kMaxPacketPlayers
};

// player.dat read a record at a time, its best kept (equal scores in the file's order) and
// cut to kMaxPacketPlayers, their names as LeagueName makes them. Raises LeagueFailure when it
// cannot be read or is damaged.
BoardScores ReadBoardScores(const std::string& path = kPlayerFile);
