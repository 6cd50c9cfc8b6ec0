// The game's two settings, read from the items after the door's configuration lines.

#include "game/settings.h"

#include <cmath>
#include <optional>

#include "datafiles/items.h"

namespace {

constexpr float kDefaultHandsPerDay = 3;
constexpr float kDefaultMakeupDays = 2;

// A setting that is missing, not a whole number or out of its range keeps its default.
float WholeInRange(std::optional<double> value, double low, double high, float fallback) {
  if (!value || *value != std::floor(*value) || *value < low || *value > high) return fallback;
  return static_cast<float>(*value);
}

}  // namespace

GameSettings ReadGameSettings(std::string_view items) {
  GameSettings settings{kDefaultHandsPerDay, kDefaultMakeupDays};
  ItemReader reader(items);
  for (int skipped = 0; skipped < 3; ++skipped) {
    if (!reader.NextText()) return settings;
  }
  settings.handsPerDay = WholeInRange(reader.NextNumber(), 1, 99, kDefaultHandsPerDay);
  settings.makeupDays = WholeInRange(reader.NextNumber(), 0, 31, kDefaultMakeupDays);
  return settings;
}
