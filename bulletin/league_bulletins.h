// rankbul on a board in a league: the board's scores out, the hub's table in, and the
// league's top ten as an ANSI and a plain bulletin like the board's own, each player with the
// board he plays on.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/config.h"
#include "league/packets.h"

// The bulletins of the league named `league` from its table; without a table, only the heads.
// A note goes in brackets after the title ("last month").
inline constexpr std::string_view kLastMonth = "last month";
std::string LeagueAnsiBulletin(const std::string& league, const std::optional<LeagueTable>& table,
                               std::string_view note = "");
std::string LeaguePlainBulletin(const std::string& league, const std::optional<LeagueTable>& table,
                                std::string_view note = "");

// In the door's directory: the month's scores from player.dat sent (on a hub only when it
// plays), the tables the mailer brought taken in, and the league's bulletins of the board's
// month and of last month written to the paths league.cfg names. Each step is tried whatever the
// one before did; what failed comes back, one line each.
std::vector<std::string> RunLeagueBulletins(const LeagueConfig& config, std::time_t now,
                                            const std::function<bool()>& wait);
