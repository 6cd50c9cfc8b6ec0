// A hand on the fake machine: the caller as record 1, deals of given values, and the caller's
// screen at a moment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/screen/output.h"
#include "game/deck.h"
#include "game/hand_rules.h"
#include "game/records.h"
#include "game_fixture.h"

// A hand on a fake machine; see GameFixture.
class PlayFixture : public GameFixture {
 protected:
  // The caller playing, as record 1 of the table.
  static PlayerRecord& Player(float monthScore = 0) {
    GameState& game = Game();
    game.player = PlayerRecord{"Ann Caller", "12-20-1995", monthScore, 0};
    game.table = PlayerTable{};
    game.table.Append(game.player);
    game.currentPlayer = 1;
    return game.player;
  }

  // The deal of the given 52 values, row by row, left pile to right.
  static Deal DealOf(const std::vector<int>& values) {
    Deal deal;
    for (size_t k = 0; k < values.size() && k < 52; ++k) {
      Card& card = deal.cards[k / 4][k % 4];
      card.value = values[k];
      card.look = MakeCardLook(values[k]);
    }
    return deal;
  }
  // The arrow's column over a pile: the card's middle.
  static int ArrowOver(int pile) { return PileColumn(pile) + 2; }
  static std::vector<int> InOrder() {
    std::vector<int> values;
    for (int v = 1; v <= 52; ++v) values.push_back(v);
    return values;
  }
  // A deal file as the deal set holds it.
  static void WriteDealFile(int number, const std::vector<int>& values) {
    std::string content;
    for (int v : values) content += " " + std::to_string(v) + " \r\n";
    WriteFile(std::to_string(number) + ".crd", content);
  }

  // The caller's screen as it stood just after the first `marker` the door sent.
  ScreenCopy CallerScreenAfter(std::string_view marker) {
    ScreenCopy screen;
    const size_t at = Sent().find(marker);
    if (at == std::string::npos) return screen;
    screen.Feed(std::string_view(Sent()).substr(0, at + marker.size()));
    return screen;
  }

  // Whether a clear of exactly n cells on background 0 was sent.
  bool SentClearOf(int n) {
    const std::string blanks = ColourSequence(15, 0, false) + std::string(n, ' ');
    for (size_t at = Sent().find(blanks); at != std::string::npos;
         at = Sent().find(blanks, at + 1)) {
      const size_t end = at + blanks.size();
      if (end == Sent().size() || Sent()[end] != ' ') return true;
    }
    return false;
  }
};
