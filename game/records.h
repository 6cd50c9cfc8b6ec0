// The game's records: the player table, last month's winner, the cards and deals, and the
// game's program-wide state.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// The month's players and last month's winner, as player.dat and hiscore.dat hold them.
struct PlayerRecord {
  std::string name;
  std::string lastPlayDate;  // MM-DD-YYYY
  float monthScore = 0;
  float daysPlayed = 0;
};

struct PlayerTable {
  std::string fileDate;  // the date the month's file was started; "00-00-00" from tandinit
  float count = 0;
  std::vector<PlayerRecord> records;  // records[0] is record 1
};

struct LastWinner {
  std::string name;
  float score = 0;
};

// The game's program-wide state: settings read at start-up, the tables, this visit's points.
struct GameState {
  float handsPerDay = 3;
  float makeupDays = 2;
  PlayerTable table;
  LastWinner winner;
  int currentPlayer = 0;  // 1-based position of the caller's record; 0 before play
  // The caller's record as it was when play was entered; none for a new player.
  std::optional<PlayerRecord> recordBeforePlay;
  float visitPoints = 0;
  int monthDays = 31;  // the month's length, worked out when play is entered
};
// Kept in the program's state (door/visit/program_state.h), so that its reset covers the game too.
GameState& Game();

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
