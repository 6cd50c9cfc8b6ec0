// What tandedit shows and checks of a league, the league's files read through the few calls
// below, in one place, so that a change of those files touches this module alone.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "edit/check.h"
#include "monthfiles/deal_files.h"

// Whether the door's folder holds a league.cfg.
bool InALeague();

// tandedit league: the members and when each was last heard from, what waits in the outbound,
// the last refusals of league.log. Raises EditRefusal when there is no league or league.cfg
// cannot be read.
std::string LeagueReport();

// league.cfg, the month's tables the board holds and its record of what it took, read as the
// door and rankbul read them; with `repair` a table that does not verify, or a damaged record,
// goes to league/bad/, where the refused files go: the hub's next table takes the table's
// place, the next toss rebuilds the record. A repair holds the league's lock throughout, waiting
// with `wait` while another program holds it, so that a toss never writes between. Nothing
// where there is no league.
std::vector<FileVerdict> CheckLeagueFiles(bool repair, std::time_t now,
                                          const std::function<bool()>& wait);

// The league's numbers of the month's deals, as the door shuffles them in a league.
std::optional<UniformSource> LeagueDealSourceOf(const std::string& fileDate);
