// Drawing the piles and the arrow on rows 3-18, and the panel's numbers.

#include "game/board.h"

#include <string>

#include "datafiles/items.h"
#include "door/screen/clear_area.h"
#include "door/screen/output.h"

namespace {

// Draws the cards of the piles, the arrow and the panel's numbers through the door's screen calls.
// PutOnPile and TakeFromPile change the pile and the screen together, so the two stay in step.
// Other drawing leaves the HandState as it is.
constexpr int kBoardFirstRow = 3;
constexpr int kBoardLastRow = 18;
constexpr int kBoardColumn = 44;
constexpr int kBoardWidth = 30;
constexpr int kCardWidth = 5;
constexpr int kCardLines = 3;
constexpr char kDownArrow = 25;

}  // namespace

void BlankBoard() {
  for (int row = kBoardFirstRow; row <= kBoardLastRow; ++row) {
    DoorClearArea(row, kBoardColumn, kBoardWidth, 0);
  }
}

void DrawPileTop(const HandState& hand, int pile, int bg) {
  const Pile& p = PileOf(hand, pile);
  const CardLook& look = TopCard(p).look;
  if (look.text.empty()) return;
  for (int line = 0; line < kCardLines; ++line) {
    const std::string piece =
        look.text.substr(static_cast<size_t>(line) * kCardWidth, static_cast<size_t>(kCardWidth));
    DoorPrint(piece, look.colour, bg, 0, 0, p.topRow + line, PileColumn(pile), 0, 0, 0, 0);
  }
}

void ShowArrow(int column) {
  DoorPrint(std::string(1, kDownArrow), 11, 0, 0, 0, kArrowRow, column, 0, 0, 0, 0);
}

void RemoveArrow(int column) {
  DoorClearArea(kArrowRow, column, 1, 0);
}

void PutOnPile(HandState& hand, int pile, const Card& card) {
  PushCard(PileOf(hand, pile), card);
  DrawPileTop(hand, pile, 7);
}

void TakeFromPile(HandState& hand, int pile) {
  Pile& p = PileOf(hand, pile);
  if (p.cards.empty()) return;
  // Fifteen blanks, not an empty text, because DrawPileTop draws nothing for an empty one. They
  // are drawn before PopCard, while this card is still the top.
  p.cards.back().look.text = std::string(static_cast<size_t>(kCardWidth) * kCardLines, ' ');
  DrawPileTop(hand, pile, 0);
  PopCard(p);
  DrawPileTop(hand, pile, 7);
}

void WritePanelNumber(double value, int row, int col, int fg) {
  DoorPrint(NumberText(value), fg, 0, 0, 0, row, col, 0, 0, 0, 0);
}
