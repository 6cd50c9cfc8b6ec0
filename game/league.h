// The board in a league as the door meets it: league.cfg read at the start, the league's
// numbers for the month's deals, and the board's scores sent after each save.
#pragma once

#include <optional>
#include <string>

#include "league/packets.h"
#include "monthfiles/deal_files.h"

// Reads league.cfg in the door's directory. In a league, every save of the month's files sends
// the board's scores. Without league.cfg the board is in no league; one that cannot be used
// is logged in league.log and HINJO.ERR and shown on the sysop's console, and the visit plays
// as outside a league.
void JoinLeague();
bool InLeague();

// In a league, the league's numbers for the deals of the month of `date` (MM-DD-YYYY), the
// same on every member; nullopt outside a league or for a date of no month.
std::optional<UniformSource> LeagueDealShuffle(const std::string& date);

// The month's score packet from player.dat as it is once the league's files are held (another
// node may have saved since), attached to the hub. It never ends the
// visit and waits at most half a second for another program's hold on the league's files: a
// failure is one line in league.log, and the next save (or rankbul) sends the scores.
void SendLeagueScores();

// The league's table of the board's month by the machine's clock; nullopt outside a league or
// when none has come in.
std::optional<LeagueTable> LeagueTableNow();
