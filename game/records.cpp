// The game's state, kept in the program's state, and today's date as the player file writes it.

#include "game/records.h"

#include <any>
#include <cstdio>

#include "door/visit/program_state.h"
#include "platform/machine.h"

GameState& Game() {
  std::any& slot = Program().game;
  if (!slot.has_value()) slot = GameState{};
  return std::any_cast<GameState&>(slot);
}

std::string TodayText() {
  const LocalTime t = TheMachine().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
  return text;
}
