// tandedit's work on the month's players: the list as the top ten orders it, and the changes a
// sysop makes to a record, each merged into player.dat the way the door saves.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "monthfiles/month_lock.h"

// Why a command changed nothing, told to the sysop in one line.
struct EditRefusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A name as the sysop typed it, in the door's bytes: typed UTF-8 becomes CP437, as the door
// takes a UTF-8 caller's keys; other bytes stay as they are.
std::string TypedName(std::string_view typed);

// The month's players, best first, then last month's winner; as a table for the sysop or as
// JSON for scripts (names in UTF-8). Raises MonthFileFailure.
std::string PlayerList();
std::string PlayerListJson();

// The changes; each returns what it changed in one line and raises EditRefusal for a name
// that is not there, a new name the door would not store or one that is taken (nothing
// written then). `lock` takes the month's lock.
std::string RemovePlayer(std::string_view name, const MonthLockTaker& lock);
std::string RenamePlayer(std::string_view from, std::string_view to, const MonthLockTaker& lock);
// A day back to a caller whose call a crash ended: one day played fewer, the score kept.
std::string GiveDayBack(std::string_view name, const MonthLockTaker& lock);
