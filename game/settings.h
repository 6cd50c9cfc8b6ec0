// The game's two settings, hands per day and make-up days, read from the configuration.
#pragma once

#include <string_view>

struct GameSettings {
  float handsPerDay;
  float makeupDays;
};

// The game's items after the door's configuration lines: three texts it skips, then the hands
// per day and the make-up days. Missing or unusable values keep the defaults, 3 and 2.
GameSettings ReadGameSettings(std::string_view items);
