// The hub's side of the league: the members' packets in, one league table out to each.
#pragma once

#include <ctime>
#include <functional>

#include "league/config.h"

struct HubOutcome {
  int taken = 0;    // packets that became a board's held packet
  int refused = 0;  // moved aside, see league.log
  int sent = 0;     // tables written for members, one per member and month
  int waiting = 0;  // members whose table waits for the mailer's session with them to end
};

// `tandleague hub`: takes the packets from the inbound (each checked: its form, a listed
// member's signature with the key the hub trusts for it or one that key signed over to, the
// league, a month next to the hub's, a sequence above every one taken of that board), keeps
// the newest of each board and month in league/held/, and when a month's standing changes
// writes that month's table, signed, with each board's own packet, into league/tables/ and
// sends it to every member. Tables that waited for a busy mailer are attached now. Raises
// LeagueFailure.
HubOutcome RunHub(const LeagueConfig& config, std::time_t now, const std::function<bool()>& wait);
