// The rules of one hand, kept apart from the drawing so that they are judged without a screen.
#pragma once

#include <array>
#include <vector>

#include "game/records.h"

enum class FreeCard { Available, Pending, Spent };

struct Pile {
  std::vector<Card> cards;  // bottom to top
  int topRow = 3;           // screen row of the top card's first line; 3 when empty
};

struct HandState {
  Deal deal;
  int rowsDealt = 0;
  int cardsLeft = 52;
  std::array<Pile, kPiles> piles{};
  int discards = 0;
  int selectedPile = 1;
  int arrowColumn = 47;
  FreeCard freeCard = FreeCard::Available;
};

// Pile 1 to kPiles of the hand.
inline Pile& PileOf(HandState& hand, int pile) {
  return hand.piles[static_cast<size_t>(pile - 1)];
}
inline const Pile& PileOf(const HandState& hand, int pile) {
  return hand.piles[static_cast<size_t>(pile - 1)];
}

constexpr int kWinningDiscards = 48;
constexpr int kArrowRow = 3;
constexpr int kFirstArrowColumn = 47;
constexpr int kLastArrowColumn = 71;
// Where the cursor is parked after a key that does nothing.
constexpr int kParkRow = 4;
constexpr int kParkColumn = 39;
constexpr int kParkColumnNoCard = 42;

// A fresh hand over a deal: empty piles, nothing dealt, pile 1 selected, free card unused.
HandState NewHand(const Deal& deal);

// The top card of a pile; an empty pile's is value 0 with an empty text.
const Card& TopCard(const Pile& pile);
Pile& SelectedPile(HandState& hand);
const Pile& SelectedPile(const HandState& hand);

int PileColumn(int pile);  // left column of the card: 45, 53, 61, 69
int PileUnderArrow(int arrowColumn);
int ArrowRight(int arrowColumn);  // from the last pile to the first
int ArrowLeft(int arrowColumn);   // from the first pile to the last

// 0 spades, 1 hearts, 2 diamonds, 3 clubs; -1 for the empty top of a pile.
int SuitOf(int value);

// The first pile (1..4) whose top card is of the same suit as pile `pile`'s top and higher;
// 0 when none qualifies. The pile itself and empty piles never qualify.
int QualifyingPile(const HandState& hand, int pile);
// The lowest-numbered empty pile, 0 when none is empty.
int LowestEmptyPile(const HandState& hand);

// What the space key does on the selected pile.
enum class SpaceAnswer { Discard, FreeDiscard, InvalidMove, ParkNoCard };
SpaceAnswer AnswerToSpace(const HandState& hand);

// What "5" does on the selected pile.
enum class MoveAnswer { Move, Park, ParkNoCard };
MoveAnswer AnswerToMove(const HandState& hand);

// What Enter does.
enum class EnterAnswer { Deal, NoCardsLeft, MustMoveUp, Park };
EnterAnswer AnswerToEnter(const HandState& hand);

// Whether the stock still holds a row.
bool StockHasRow(const HandState& hand);

// Points of the n-th discard of a hand.
int DiscardPoints(int n);

// Pile changes without drawing.
void PushCard(Pile& pile, const Card& card);
Card PopCard(Pile& pile);
