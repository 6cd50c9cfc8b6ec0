// Drawing the board: pile cascades, the arrow, and the screen after moves and discards.

#include "game/board.h"

#include <gtest/gtest.h>

#include <string>

#include "door/screen/output.h"
#include "game/deck.h"
#include "play_fixture.h"

namespace {

// Card values run from 1 to 52 with four suits to a face. (value - 1) / 4 gives the face and
// (value - 1) % 4 the suit, in the order spades, hearts, diamonds, clubs. For 22 that is 21 / 4 =
// 5, the seven, and 21 % 4 = 1, hearts.
constexpr int kSevenOfHearts = 22;
constexpr int kTenOfSpades = 33;
constexpr int kTwoOfSpades = 1;
constexpr int kKingOfClubs = 48;
constexpr int kAceOfDiamonds = 51;

const std::string kBlank5(5, ' ');

class BoardTest : public PlayFixture {
 protected:
  BoardTest() { LocalCaller(); }

  void Put(int pile, int value) { PutOnPile(hand, pile, Card{value, MakeCardLook(value)}); }
  // The five columns of pile p on a row.
  std::string PileRow(int pile, int row) { return Text(row, PileColumn(pile), 5); }
  void ExpectPileAttr(int pile, int row, unsigned char attr) {
    for (int col = PileColumn(pile); col < PileColumn(pile) + 5; ++col) {
      EXPECT_EQ(Attr(row, col), attr) << "row " << row << " column " << col;
    }
  }

  HandState hand;
};

TEST_F(BoardTest, APileOfOneCardStandsOnRowsFourToSix) {
  Put(2, kSevenOfHearts);
  EXPECT_EQ(PileRow(2, 3), kBlank5);
  EXPECT_EQ(PileRow(2, 4), "7   \x03");
  EXPECT_EQ(PileRow(2, 5), "  \x03  ");
  EXPECT_EQ(PileRow(2, 6), "\x03   7");
  EXPECT_EQ(PileRow(2, 7), kBlank5);
  for (int row = 4; row <= 6; ++row) ExpectPileAttr(2, row, 0x74);  // red on light grey
  EXPECT_EQ(Text(4, 52, 1), " ");
  EXPECT_EQ(Text(4, 58, 1), " ");
}

TEST_F(BoardTest, BuriedCardsShowTheirFirstLines) {
  Put(1, kTwoOfSpades);
  Put(1, kSevenOfHearts);
  Put(1, kKingOfClubs);
  // topRow is the row of the top card's first line. It is 3 for an empty pile and grows by one per
  // card, so three cards give 6 and the last card fills rows 6 to 8.
  EXPECT_EQ(hand.piles[0].topRow, 6);
  EXPECT_EQ(PileRow(1, 4), "2   \x06");
  EXPECT_EQ(PileRow(1, 5), "7   \x03");
  EXPECT_EQ(PileRow(1, 6), "K   \x05");
  EXPECT_EQ(PileRow(1, 7), "  \x05  ");
  EXPECT_EQ(PileRow(1, 8), "\x05   K");
  EXPECT_EQ(PileRow(1, 9), kBlank5);
  ExpectPileAttr(1, 4, 0x70);  // black on light grey
  ExpectPileAttr(1, 5, 0x74);
  ExpectPileAttr(1, 8, 0x70);
}

TEST_F(BoardTest, TheTallestPileEndsOnRowEighteen) {
  // The values 1, 5, 9 and so on up to 49 are the thirteen spades from two to ace. The top row
  // becomes 3 + 13 = 16, so the ace ends on row 18.
  for (int k = 0; k < 13; ++k) Put(4, kTwoOfSpades + 4 * k);
  EXPECT_EQ(hand.piles[3].topRow, 16);
  EXPECT_EQ(PileRow(4, 15), "K   \x06");
  EXPECT_EQ(PileRow(4, 16), "A   \x06");
  EXPECT_EQ(PileRow(4, 18), "\x06   A");
  EXPECT_EQ(PileRow(4, 19), kBlank5);
  EXPECT_EQ(Attr(19, PileColumn(4)), 0x07);
}

TEST_F(BoardTest, TheTenIsAsWideAsTheOthers) {
  Put(3, kTenOfSpades);
  Put(4, kAceOfDiamonds);
  // A face of two characters takes the place of one filler blank, which keeps the line at five
  // columns.
  EXPECT_EQ(PileRow(3, 4), "10  \x06");
  EXPECT_EQ(PileRow(3, 5), "  \x06  ");
  EXPECT_EQ(PileRow(3, 6), "\x06  10");
  EXPECT_EQ(Text(4, PileColumn(3) + 5, 3), "   ");
  EXPECT_EQ(PileRow(4, 4), "A   \x04");
  ExpectPileAttr(4, 6, 0x74);
}

TEST_F(BoardTest, RemovingTheLastCardLeavesTheColumnsBlankAndTheArrow) {
  // The arrow is drawn first, so an erasure of rows 4 to 6 that reached up into row 3 would be
  // noticed.
  ShowArrow(ArrowOver(2));
  Put(2, kSevenOfHearts);
  TakeFromPile(hand, 2);
  EXPECT_TRUE(hand.piles[1].cards.empty());
  EXPECT_EQ(hand.piles[1].topRow, 3);
  for (int row = 4; row <= 6; ++row) {
    EXPECT_EQ(PileRow(2, row), kBlank5) << row;
    EXPECT_EQ(Attr(row, PileColumn(2)) & 0x70, 0) << row;  // background black again
  }
  EXPECT_EQ(Screen().At(3, 55).ch, 25);
}

TEST_F(BoardTest, EraseAndRedrawLeavesNoTraceOfTheDiscard) {
  Put(1, kTwoOfSpades);
  Put(1, kTenOfSpades);
  // The ten stood on rows 5 to 7 and hid the lower lines of the two. Taking it away has to blank
  // row 7 and draw the two in full again.
  TakeFromPile(hand, 1);
  EXPECT_EQ(PileRow(1, 4), "2   \x06");
  EXPECT_EQ(PileRow(1, 5), "  \x06  ");
  EXPECT_EQ(PileRow(1, 6), "\x06   2");
  EXPECT_EQ(PileRow(1, 7), kBlank5);
  for (int row = 4; row <= 6; ++row) ExpectPileAttr(1, row, 0x70);
  EXPECT_EQ(Attr(7, PileColumn(1)) & 0x70, 0);
  // The card below keeps its look; only the leaving card was blanked.
  EXPECT_EQ(hand.piles[0].cards.back().look.text, MakeCardLook(kTwoOfSpades).text);
}

TEST_F(BoardTest, TheArrowOnRowThreeInLightCyan) {
  ShowArrow(63);
  EXPECT_EQ(Screen().At(3, 63).ch, 25);
  EXPECT_EQ(Attr(3, 63), 0x0B);
  RemoveArrow(63);
  EXPECT_EQ(Text(3, 63, 1), " ");
  ShowArrow(71);
  EXPECT_EQ(Screen().At(3, 71).ch, 25);
}

TEST_F(BoardTest, BlankingTheBoardKeepsThePanel) {
  DoorPrint(std::string(80, 'x'), 7, 0, 0, 0, 3, 1);
  DoorPrint(std::string(80, 'x'), 7, 0, 0, 0, 18, 1);
  BlankBoard();
  // Row 3 holds the arrow and row 18 is the last row of a pile of thirteen. The blanked columns 44
  // to 73 end with the last column of pile 4, and the x on either side must survive.
  for (int row : {3, 18}) {
    EXPECT_EQ(Text(row, 44, 30), std::string(30, ' ')) << row;
    EXPECT_EQ(Text(row, 43, 1), "x") << row;
    EXPECT_EQ(Text(row, 74, 1), "x") << row;
  }
}

TEST_F(BoardTest, AnEmptyPileDrawsNothing) {
  DrawPileTop(hand, 1, 7);
  EXPECT_EQ(Text(3, 45, 5), kBlank5);
  EXPECT_EQ(Attr(4, 45), 0x07);
}

TEST_F(BoardTest, PanelNumbersCarryTheSignPlace) {
  WritePanelNumber(52, 15, 17, 15);
  // A positive number keeps a blank where a minus sign would go, so 52 takes three columns and its
  // first digit stands in column 18.
  EXPECT_EQ(Text(15, 17, 3), " 52");
  EXPECT_EQ(Attr(15, 18), 0x0F);
}

}  // namespace
