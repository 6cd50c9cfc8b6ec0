#include "game/records.h"

#include <cstdio>

#include "platform/machine.h"

GameState& Game() {
  static GameState state;
  return state;
}

std::string TodayText() {
  const LocalTime t = TheMachine().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
  return text;
}
