// The board's own month from player.dat, as the score packet carries it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "league/month.h"
#include "league/packets.h"

struct BoardScores {
  std::optional<Month> month;        // none in a fresh file, before the first month starts
  std::vector<PlayerScore> players;  // the best first, at most kMaxPacketPlayers
};

// player.dat read, its players the best first and cut to kMaxPacketPlayers, their names as
// LeagueName makes them. Raises LeagueFailure when it cannot be read or is damaged.
BoardScores ReadBoardScores(const std::string& path = "player.dat");
// The same from the file's text.
BoardScores BoardScoresOf(std::string_view playerFile);
