// The hand's rules: piles, the arrow, what each key may do, and the points of a discard.

#include "game/hand_rules.h"

#include <algorithm>

// Sets nothing but the deal; the rest comes from HandState's defaults, where pile 1 and arrow
// column 47 have to agree: (47 - 39) / 8 = 1.
HandState NewHand(const Deal& deal) {
  HandState hand;
  hand.deal = deal;
  return hand;
}

const Card& TopCard(const Pile& pile) {
  // Shared by all empty piles and static, so the returned reference outlives the call. A reference
  // to a real top card lasts only until its pile changes.
  static const Card kNoCard{};
  return pile.cards.empty() ? kNoCard : pile.cards.back();
}

Pile& SelectedPile(HandState& hand) {
  return PileOf(hand, hand.selectedPile);
}
const Pile& SelectedPile(const HandState& hand) {
  return PileOf(hand, hand.selectedPile);
}

int PileColumn(int pile) {
  return 37 + 8 * pile;
}
int PileUnderArrow(int arrowColumn) {
  // Columns 47, 55, 63 and 71 give piles 1 to 4.
  return (arrowColumn - 39) / 8;
}

int ArrowRight(int arrowColumn) {
  const int next = arrowColumn + 8;
  return next > kLastArrowColumn ? kFirstArrowColumn : next;
}

int ArrowLeft(int arrowColumn) {
  const int next = arrowColumn - 8;
  return next < kFirstArrowColumn ? kLastArrowColumn : next;
}

int SuitOf(int value) {
  return value < 1 ? -1 : (value - 1) % 4;
}

int QualifyingPile(const HandState& hand, int pile) {
  const Card& card = TopCard(PileOf(hand, pile));
  // Value 0 marks an empty pile, which has nothing to discard.
  if (card.value == 0) return 0;
  for (int k = 1; k <= kPiles; ++k) {
    if (k == pile) continue;
    const Card& other = TopCard(PileOf(hand, k));
    // Values of one suit lie 4 apart and rise with the face, so comparing them compares faces: 1
    // is a two, 5 the three and 49 the ace of the same suit.
    if (other.value != 0 && SuitOf(other.value) == SuitOf(card.value) && other.value > card.value)
      return k;
  }
  return 0;
}

int LowestEmptyPile(const HandState& hand) {
  for (int k = 1; k <= kPiles; ++k) {
    if (PileOf(hand, k).cards.empty()) return k;
  }
  return 0;
}

SpaceAnswer AnswerToSpace(const HandState& hand) {
  const bool empty = SelectedPile(hand).cards.empty();
  // A pending free card lifts the need for a higher card of the suit: whatever lies on top may go,
  // and only an empty pile is refused.
  if (hand.freeCard == FreeCard::Pending) {
    return empty ? SpaceAnswer::ParkNoCard : SpaceAnswer::FreeDiscard;
  }
  return QualifyingPile(hand, hand.selectedPile) != 0 ? SpaceAnswer::Discard
                                                      : SpaceAnswer::InvalidMove;
}

MoveAnswer AnswerToMove(const HandState& hand) {
  // While the free card is pending, "5" and Enter both only park the cursor, so it must be settled
  // by a discard first.
  if (hand.freeCard == FreeCard::Pending) return MoveAnswer::Park;
  if (LowestEmptyPile(hand) == 0) return MoveAnswer::Park;
  if (SelectedPile(hand).cards.empty()) return MoveAnswer::ParkNoCard;
  return MoveAnswer::Move;
}

bool StockHasRow(const HandState& hand) {
  return hand.cardsLeft - 4 >= 0;
}

EnterAnswer AnswerToEnter(const HandState& hand) {
  if (hand.freeCard == FreeCard::Pending) return EnterAnswer::Park;
  // With at most one card on each pile there is nothing to spread into a gap, so an empty pile no
  // longer holds up the deal.
  const bool allLow = std::all_of(hand.piles.begin(), hand.piles.end(),
                                  [](const Pile& p) { return p.cards.size() <= 1; });
  if (!allLow && LowestEmptyPile(hand) != 0) return EnterAnswer::MustMoveUp;
  return StockHasRow(hand) ? EnterAnswer::Deal : EnterAnswer::NoCardsLeft;
}

// A full hand of 48 discards earns 40 * 10 + 7 * 50 + 1250 = 2000 points.
int DiscardPoints(int n) {
  if (n <= 40) return 10;
  if (n <= 47) return 50;
  return 1250;
}

void PushCard(Pile& pile, const Card& card) {
  pile.cards.push_back(card);
  // Follows the new size, so it comes after the push: the first card gives row 4, the fifth row 8.
  pile.topRow = 3 + static_cast<int>(pile.cards.size());
}

Card PopCard(Pile& pile) {
  // The pile must not be empty. The card is copied out before pop_back destroys it.
  Card card = pile.cards.back();
  pile.cards.pop_back();
  pile.topRow = 3 + static_cast<int>(pile.cards.size());
  return card;
}
