// What the league's operations raise when they cannot go on: a configuration that cannot be
// used, a player file that cannot be read, a folder that cannot be written.
#pragma once

#include <stdexcept>
#include <string>

struct LeagueFailure : std::runtime_error {
  explicit LeagueFailure(const std::string& what) : std::runtime_error(what) {}
};
