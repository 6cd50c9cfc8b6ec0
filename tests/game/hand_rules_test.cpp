// The rules of a hand without a screen: discards, the free card, moves, Enter and points.

#include "game/hand_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values: 1 two of spades, 2 two of hearts, 5 three of spades, 49..52 the aces.
using Piles = std::vector<std::vector<int>>;

// Builds a hand straight from card values, listed from the bottom of a pile to its top. The looks
// stay empty because the answers tested here depend on the values alone. cardsLeft keeps its
// default, so a test that needs a certain stock must set it.
HandState HandWith(const Piles& piles, int selected = 1, FreeCard free = FreeCard::Available) {
  HandState hand;
  for (size_t p = 0; p < piles.size(); ++p) {
    for (int value : piles[p]) PushCard(hand.piles[p], Card{value, {}});
  }
  hand.selectedPile = selected;
  hand.arrowColumn = PileColumn(selected) + 2;  // the card's middle
  hand.freeCard = free;
  return hand;
}

TEST(HandRulesTest, TheDiscardRule) {
  struct Case {
    const char* what;
    Piles piles;
    int selected;
    int qualifying;
  };
  // Two cards share a suit when their values differ by a multiple of four, and the larger value is
  // the higher card. In the fifth row the selected 1 could fall to 9, 13 or 5, all spades, and
  // pile 1 is the answer because it comes first. In the row after it pile 1 shows a heart, so pile
  // 3 is the answer.
  const Case cases[] = {
      {"higher card of the same suit", {{1}, {5}, {}, {}}, 1, 2},
      {"lower card of the same suit", {{5}, {1}, {}, {}}, 1, 0},
      {"higher card of another suit", {{1}, {6}, {7}, {8}}, 1, 0},
      {"hearts against hearts", {{6}, {2}, {10}, {}}, 1, 3},
      {"the first qualifying pile settles it", {{9}, {1}, {13}, {5}}, 2, 1},
      {"the first qualifying pile, later piles", {{2}, {1}, {13}, {9}}, 2, 3},
      {"a buried higher card does not count", {{1}, {13, 2}, {}, {}}, 1, 0},
      {"empty piles never qualify", {{1}, {}, {}, {}}, 1, 0},
      {"an empty pile has nothing to discard", {{}, {5}, {9}, {13}}, 1, 0},
      {"the pile itself does not qualify", {{5, 9}, {1}, {}, {}}, 1, 0},
      {"ace of spades against every spade", {{49}, {45}, {41}, {37}}, 1, 0},
      {"ace of hearts", {{50}, {46}, {2}, {}}, 1, 0},
      {"ace of diamonds", {{51}, {47}, {}, {3}}, 1, 0},
      {"ace of clubs", {{4}, {52}, {48}, {}}, 2, 0},
      {"the king falls to the ace", {{45}, {49}, {}, {}}, 1, 2},
  };
  for (const Case& c : cases) {
    const HandState hand = HandWith(c.piles, c.selected);
    EXPECT_EQ(QualifyingPile(hand, c.selected), c.qualifying) << c.what;
    // Piles are numbered from 1, so 0 is free to mean that none qualifies and can serve as the
    // condition here.
    EXPECT_EQ(AnswerToSpace(hand), c.qualifying ? SpaceAnswer::Discard : SpaceAnswer::InvalidMove)
        << c.what;
  }
}

TEST(HandRulesTest, TheFreeCardIgnoresTheRuleButNeedsACard) {
  struct Case {
    const char* what;
    Piles piles;
    int selected;
    FreeCard free;
    SpaceAnswer answer;
  };
  // Only Pending lifts the rule. Available and Spent both leave the normal discard rule in force,
  // and an empty pile is answered with ParkNoCard while pending but with InvalidMove otherwise.
  const Case cases[] = {
      {"an ace with the free card",
       {{49}, {}, {}, {}},
       1,
       FreeCard::Pending,
       SpaceAnswer::FreeDiscard},
      {"any card with the free card",
       {{1}, {2}, {3}, {4}},
       3,
       FreeCard::Pending,
       SpaceAnswer::FreeDiscard},
      {"an empty pile while pending",
       {{1}, {}, {5}, {}},
       2,
       FreeCard::Pending,
       SpaceAnswer::ParkNoCard},
      {"an ace once the free card is spent",
       {{49}, {45}, {}, {}},
       1,
       FreeCard::Spent,
       SpaceAnswer::InvalidMove},
      {"an empty pile without the free card",
       {{1}, {}, {5}, {}},
       2,
       FreeCard::Available,
       SpaceAnswer::InvalidMove},
      {"the rule still applies once spent",
       {{1}, {5}, {}, {}},
       1,
       FreeCard::Spent,
       SpaceAnswer::Discard},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerToSpace(HandWith(c.piles, c.selected, c.free)), c.answer) << c.what;
  }
}

TEST(HandRulesTest, MovesGoIntoTheLowestEmptyPile) {
  struct Case {
    const char* what;
    Piles piles;
    int selected;
    FreeCard free;
    MoveAnswer answer;
    int target;
  };
  // The target is what LowestEmptyPile returns, 0 for none, and it is checked whatever the answer
  // is. In the last row pile 2 is empty and the target is 2, yet the answer is Park: the pending
  // free card blocks the move, not a lack of room.
  const Case cases[] = {
      {"two empty piles: the lower",
       {{1, 5}, {}, {9}, {}},
       1,
       FreeCard::Available,
       MoveAnswer::Move,
       2},
      {"the first pile empty", {{}, {1}, {}, {5, 9}}, 4, FreeCard::Spent, MoveAnswer::Move, 1},
      {"an only card may move", {{1}, {5}, {9}, {}}, 2, FreeCard::Available, MoveAnswer::Move, 4},
      {"no empty pile", {{1}, {5}, {9}, {13}}, 1, FreeCard::Available, MoveAnswer::Park, 0},
      {"the selected pile is empty",
       {{1}, {}, {9}, {13}},
       2,
       FreeCard::Available,
       MoveAnswer::ParkNoCard,
       2},
      {"the free card pending", {{1, 5}, {}, {}, {}}, 1, FreeCard::Pending, MoveAnswer::Park, 2},
  };
  for (const Case& c : cases) {
    const HandState hand = HandWith(c.piles, c.selected, c.free);
    EXPECT_EQ(AnswerToMove(hand), c.answer) << c.what;
    EXPECT_EQ(LowestEmptyPile(hand), c.target) << c.what;
  }
}

TEST(HandRulesTest, WhatEnterDoes) {
  struct Case {
    const char* what;
    Piles piles;
    int cardsLeft;
    FreeCard free;
    EnterAnswer answer;
  };
  // An empty pile stops the deal only when another pile holds two or more cards. That test comes
  // before the one for the stock: with no cards left and piles of two and none, the answer is
  // MustMoveUp and not NoCardsLeft. A pending free card parks a hand that could otherwise be
  // dealt.
  const Case cases[] = {
      {"empty piles beside piles of one card",
       {{1}, {}, {5}, {}},
       40,
       FreeCard::Available,
       EnterAnswer::Deal},
      {"all piles empty", {{}, {}, {}, {}}, 48, FreeCard::Available, EnterAnswer::Deal},
      {"an empty pile beside a pile of two",
       {{1}, {}, {5, 9}, {13}},
       40,
       FreeCard::Available,
       EnterAnswer::MustMoveUp},
      {"deep piles, none empty",
       {{1, 2}, {5}, {9, 13, 17}, {21}},
       20,
       FreeCard::Spent,
       EnterAnswer::Deal},
      {"the free card pending", {{1}, {}, {}, {}}, 40, FreeCard::Pending, EnterAnswer::Park},
      {"stock used up, no empty pile",
       {{1, 2}, {5}, {9}, {13}},
       0,
       FreeCard::Available,
       EnterAnswer::NoCardsLeft},
      {"stock used up, piles of one",
       {{1}, {}, {}, {}},
       0,
       FreeCard::Available,
       EnterAnswer::NoCardsLeft},
      {"stock used up, empty beside two",
       {{1, 5}, {}, {9}, {13}},
       0,
       FreeCard::Available,
       EnterAnswer::MustMoveUp},
      {"the last row is still there",
       {{1}, {5}, {9}, {13}},
       4,
       FreeCard::Available,
       EnterAnswer::Deal},
  };
  for (const Case& c : cases) {
    HandState hand = HandWith(c.piles, 1, c.free);
    // HandWith has no parameter for the stock, so it is set here, before the answer is asked for.
    hand.cardsLeft = c.cardsLeft;
    EXPECT_EQ(AnswerToEnter(hand), c.answer) << c.what;
  }
}

TEST(HandRulesTest, TheArrowWrapsBothWays) {
  // The arrow stands over the middle of a pile, two columns right of its first one, and the piles
  // are eight columns apart.
  const int columns[] = {47, 55, 63, 71};
  for (int pile = 1; pile <= 4; ++pile) {
    const int column = columns[pile - 1];
    EXPECT_EQ(PileColumn(pile), column - 2);
    EXPECT_EQ(PileUnderArrow(column), pile);
    // The index for pile is pile - 1, so pile % 4 is the next one to the right and (pile + 2) % 4
    // the one to the left. From pile 4 the arrow goes right to 47, and from pile 1 it goes left to
    // 71.
    EXPECT_EQ(ArrowRight(column), columns[pile % 4]);
    EXPECT_EQ(ArrowLeft(column), columns[(pile + 2) % 4]);
  }
}

TEST(HandRulesTest, PointsOfTheNthDiscard) {
  // The cases sit on the edges of the bands. Discards 1 to 40 bring 10 each, 41 to 47 bring 50
  // each and the 48th brings 1250: 400 + 350 + 1250 = 2000.
  const std::pair<int, int> cases[] = {{1, 10}, {40, 10}, {41, 50}, {47, 50}, {48, 1250}};
  for (const auto& [n, points] : cases) EXPECT_EQ(DiscardPoints(n), points) << n;
  int total = 0;
  for (int n = 1; n <= kWinningDiscards; ++n) total += DiscardPoints(n);
  EXPECT_EQ(total, 2000);
}

TEST(HandRulesTest, PilesTrackTheirTopRow) {
  Pile pile;
  // Asking an empty pile for its top card is allowed and gives a card with value 0 and no text.
  EXPECT_EQ(TopCard(pile).value, 0);
  EXPECT_TRUE(TopCard(pile).look.text.empty());
  for (int k = 1; k <= 13; ++k) PushCard(pile, Card{k, {}});
  // The row starts at 3 and moves by one with each push or pop, so thirteen cards give 16 and an
  // emptied pile is back at 3.
  EXPECT_EQ(pile.topRow, 16);
  EXPECT_EQ(PopCard(pile).value, 13);
  EXPECT_EQ(pile.topRow, 15);
  while (!pile.cards.empty()) PopCard(pile);
  EXPECT_EQ(pile.topRow, 3);
}

TEST(HandRulesTest, ANewHandStartsClean) {
  Deal deal;
  // One marked card is enough to show that the deal is carried into the hand.
  deal.cards[0][0].value = 17;
  const HandState hand = NewHand(deal);
  EXPECT_EQ(hand.deal.cards[0][0].value, 17);
  // The count covers the whole deck because no row has been dealt yet.
  EXPECT_EQ(hand.cardsLeft, 52);
  EXPECT_EQ(hand.rowsDealt, 0);
  EXPECT_EQ(hand.selectedPile, 1);
  EXPECT_EQ(hand.arrowColumn, 47);
  EXPECT_EQ(hand.freeCard, FreeCard::Available);
  for (const Pile& p : hand.piles) EXPECT_EQ(p.topRow, 3);
}

}  // namespace
