// The hub's side of the league: the members' packets in, one league table out to each.
#pragma once

#include <ctime>
#include <functional>

#include "league/config.h"

struct HubOutcome {
  int taken = 0;    // packets that became a board's held packet
  int refused = 0;  // moved aside, see league.log
  int sent = 0;     // members a new table was written for
  int waiting = 0;  // members whose table waits for the mailer's session with them to end
};

// `tandleague hub`: takes the packets from the inbound (each checked: its form, a listed
// member's tag, the league, the month, a sequence above the one held of that board), keeps
// the newest of each board in league/held/, and when the table of the newest month changes
// writes it as league.dat and sends it to every member, tagged with that member's key.
// Tables that waited for a busy mailer are attached now. Raises LeagueFailure.
HubOutcome RunHub(const LeagueConfig& config, std::time_t now, const std::function<bool()>& wait);
