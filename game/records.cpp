// The game's state, kept in the program's state, and today's date as the player file writes it.

#include "game/records.h"

#include <any>
#include <array>
#include <cstdio>
#include <memory>

#include "door/state/program_state.h"
#include "platform/machine.h"

// Held by a shared pointer, since the program's state holds only what can be copied and the
// table keeps its file open.
GameState& Game() {
  std::any& slot = Program().game;
  if (!slot.has_value()) slot = std::make_shared<GameState>();
  return *std::any_cast<std::shared_ptr<GameState>&>(slot);
}

PlayerRecord& CurrentPlayerRecord() {
  return Game().player;
}

std::string TodayText() {
  const LocalTime t = TheMachine().Now();
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%02d-%02d-%04d", t.month, t.day, t.year);
  return text.data();
}
