// A member's side of the league: its scores out to the hub, the hub's table in.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "league/board_scores.h"
#include "league/config.h"
#include "league/packets.h"
#include "league/spool.h"

struct SendOutcome {
  bool written = false;  // false: player.dat has no month yet
  std::uint64_t sequence = 0;
  OutboundState outbound = OutboundState::kNothing;  // kBusy: attached on a later run
};

// The month's score packet for the hub, tagged with the board's member key, in league/out/ and
// attached to the hub through the outbound; a packet still waiting there is replaced. A hub
// that plays puts its own packet straight into its inbound. The game calls this after each
// save of player.dat, `tandleague send` from the board's event. `scores` is read once the
// league's lock is held (ReadBoardScores: player.dat as it is then), so that of two packets the
// one with the higher sequence is never of the older file. `wait` is called while another
// program holds the league's lock and gives up by returning false. Raises LeagueFailure.
SendOutcome SendScores(const LeagueConfig& config, const std::function<BoardScores()>& scores,
                       std::time_t now, const std::function<bool()>& wait);

struct TossOutcome {
  int taken = 0;       // tables that became league.dat
  int superseded = 0;  // good tables with a newer one beside them
  int refused = 0;     // moved aside, see league.log
};

// Takes the hub's tables from the inbound: the newest good one becomes league.dat; each
// refused one is logged and moved to league/bad/. A packet that could not be attached before
// is attached now. Raises LeagueFailure.
TossOutcome TossTables(const LeagueConfig& config, std::time_t now,
                       const std::function<bool()>& wait);

// league.dat, the league table as last taken, for the bulletins and the menu; nullopt when
// there is none or it cannot be read.
std::optional<LeagueTable> ReadHeldTable(const std::string& path = kLeagueTableFile);
