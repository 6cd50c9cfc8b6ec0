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

// The month's score packet for the hub, signed with the board's own key, in league/out/ and
// attached to the hub through the outbound; a packet still waiting there is replaced. A hub
// that plays puts its own packet straight into its inbound. The game calls this after each
// save of player.dat, `tandleague send` from the board's event. `scores` is read once the
// league's lock is held (ReadBoardScores: player.dat as it is then), so that of two packets the
// one with the higher sequence is never of the older file. `wait` is called while another
// program holds the league's lock and gives up by returning false. Raises LeagueFailure.
SendOutcome SendScores(const LeagueConfig& config, const std::function<BoardScores()>& scores,
                       std::time_t now, const std::function<bool()>& wait);

struct TossOutcome {
  int taken = 0;       // tables that became their month's held table
  int superseded = 0;  // good tables with a newer one beside them
  int refused = 0;     // moved aside, see league.log
};

// Takes the hub's tables from the inbound: of each month the newest good one becomes the
// month's held table (league/tables/); each refused one is logged and moved to league/bad/.
// A table is good when the hub's trusted key signed it, every board's key in it is the one
// this board trusts (or signed over from it), each board's packet in it carries that board's
// signature, its entries are exactly those packets', and it and each packet are newer than
// what was taken before (league/taken). A packet that could not be attached before is attached
// now. Raises LeagueFailure.
TossOutcome TossTables(const LeagueConfig& config, std::time_t now,
                       const std::function<bool()>& wait);

// The league's table of a month as this board holds it, its signature checked with the hub's
// trusted key (on the hub its own): for the bulletins, the menu and any program that shows the
// league. Its members are the league's boards with their keys. nullopt when there is none or
// it does not verify.
std::optional<LeagueTable> ReadMonthTable(const LeagueConfig& config, const Month& month);
// The board's own month by its clock, and its table; last month's.
std::optional<LeagueTable> ReadCurrentTable(const LeagueConfig& config, std::time_t now);
std::optional<LeagueTable> ReadLastMonthTable(const LeagueConfig& config, std::time_t now);
