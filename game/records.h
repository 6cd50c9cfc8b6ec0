// The game's records: its program-wide state around the month's table (monthfiles/), the cards
// and the deals.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "league/config.h"
#include "monthfiles/player_table.h"

// The game's program-wide state: settings read at start-up, the tables, this visit's points.
struct GameState {
  float handsPerDay = 3;
  float makeupDays = 2;
  PlayerTable table;
  LastWinner winner;
  // The caller's record while the visit plays; each save puts it into the table.
  PlayerRecord player;
  int currentPlayer = 0;  // 1-based position of the caller's record in the table; 0 before play
  // The caller's record as it was when play was entered; none for a new player.
  std::optional<PlayerRecord> recordBeforePlay;
  float visitPoints = 0;
  int monthDays = 31;  // the month's length, worked out when play is entered
  // The league the board is in (league.cfg), read at the start; none outside a league.
  std::optional<LeagueConfig> league;
};
// Kept in the program's state (door/state/program_state.h), so that its reset covers the game too.
GameState& Game();
// The caller's record in play.
PlayerRecord& CurrentPlayerRecord();

// A card's look (game/deck.h makes it from the card's value).
struct CardLook {
  std::string face;   // "2".."10", "J", "Q", "K", "A"
  char suitChar = 0;  // CP437 6 spade, 3 heart, 4 diamond, 5 club
  int colour = 0;     // 0 or 4
  std::string text;   // 15 characters: three 5-character lines of the card picture
};

constexpr int kDealRows = 13;
constexpr int kPiles = 4;
struct Card {
  int value = 0;  // 0: no card (the top of an empty pile)
  CardLook look;
};
struct Deal {
  std::array<std::array<Card, kPiles>, kDealRows> cards{};  // [row-1][pile-1]
};

// Today's date as MM-DD-YYYY.
std::string TodayText();
