// A hand played key by key: the board, the panel, the messages and the scores.

#include "game/play.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "door/screen/output.h"
#include "game/board.h"
#include "game/deck.h"
#include "game/records.h"
#include "game/scoring.h"
#include "play_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// DelaySeconds waits n x 18 ticks of 1/18.2065 s.
double Ticks(int seconds) {
  // The product is a whole number before the division, so 2 seconds give 36 / 18.2065 = 1.977 s, a
  // little less than the nominal pause. Slept times are compared with this value.
  return seconds * 18 / 18.2065;
}

// A deal that the simple strategy of GreedyKeys plays out to 48 discards.
const std::vector<int> kWinnableDeal = {49, 40, 45, 30, 35, 38, 16, 34, 7,  1,  18, 3,  52,
                                        6,  22, 13, 33, 31, 15, 21, 9,  24, 27, 19, 36, 10,
                                        28, 39, 48, 14, 12, 46, 44, 42, 43, 4,  50, 2,  17,
                                        26, 5,  32, 41, 11, 29, 25, 37, 23, 47, 51, 8,  20};

// The keys of a simple player: discard whatever the rule allows, move a card up when a pile is
// empty beside a deeper one, otherwise deal. Plays on a copy of the hand, without a screen.
std::string GreedyKeys(HandState hand, int& discards) {
  // The copy has to follow the game key for key, because each choice depends on the piles the
  // earlier keys left. No score is kept and no "D" is added at the end; the caller learns from
  // discards whether 48 was reached.
  std::string keys;
  auto select = [&](int pile) {
    // Steps are counted to the right, wrapping past pile 4. From pile 1 to pile 4 that is (4 - 1 +
    // 4) % 4 = 3, sent as a single "4"; from pile 4 to pile 1 it is 1, a single "6". A pile
    // already selected gives 0 and no key.
    const int steps = (pile - hand.selectedPile + 4) % 4;
    keys += steps == 3 ? std::string("4") : std::string(steps, '6');
    hand.selectedPile = pile;
  };
  // Each turn makes one discard, move or deal, tried in that order, and then looks at the piles
  // afresh. The loop cannot run forever: discards and deals are limited by the cards, and each
  // move turns an empty pile into a filled one.
  while (hand.discards < kWinningDiscards) {
    int pile = 0;
    for (int k = 1; k <= 4 && pile == 0; ++k) {
      if (QualifyingPile(hand, k) != 0) pile = k;
    }
    if (pile != 0) {
      select(pile);
      keys += ' ';
      PopCard(hand.piles[pile - 1]);
      ++hand.discards;
      continue;
    }
    int deep = 0;
    // This search runs downwards without stopping, so deep ends as the lowest pile with two or
    // more cards, or stays 0 if there is none.
    for (int k = 4; k >= 1; --k) {
      if (hand.piles[k - 1].cards.size() >= 2) deep = k;
    }
    const int empty = LowestEmptyPile(hand);
    // This must be tried before dealing. The game refuses Enter while an empty pile stands beside
    // a pile of two or more, so dealing here would give the copy a row that the real hand never
    // got.
    if (empty != 0 && deep != 0) {
      select(deep);
      keys += '5';
      // The card lands on the lowest empty pile, while selectedPile stays on the pile it came
      // from; the next arrow steps are counted from there.
      PushCard(hand.piles[empty - 1], PopCard(hand.piles[deep - 1]));
      continue;
    }
    if (!StockHasRow(hand)) break;
    keys += '\r';
    // Counting the row first makes rowsDealt - 1 the index of the row now going out: after the
    // opening row, rowsDealt becomes 2 and cards[1] is dealt.
    ++hand.rowsDealt;
    hand.cardsLeft -= 4;
    for (int k = 1; k <= 4; ++k)
      PushCard(hand.piles[k - 1], hand.deal.cards[hand.rowsDealt - 1][k - 1]);
  }
  discards = hand.discards;
  return keys;
}

// Base for hands played through the key loop. The caller is remote, so the bytes sent can be
// examined, and starts with a month score of 100, which is why two ordinary discards are expected
// to give 120.
class PlayTest : public PlayFixture {
 protected:
  PlayTest() {
    RemoteCaller();
    Player(100);
  }

  // A hand over the deal, its first row dealt, as the play loop receives it.
  HandState Open(const std::vector<int>& values) { return OpenHand(DealOf(values), 1); }
  // A hand whose piles are laid out directly (nothing drawn).
  static HandState Laid(const std::vector<std::vector<int>>& piles, int cardsLeft) {
    HandState hand;
    for (size_t p = 0; p < piles.size(); ++p) {
      for (int v : piles[p]) PushCard(hand.piles[p], Card{v, MakeCardLook(v)});
    }
    hand.cardsLeft = cardsLeft;
    // Derived from the stock alone: 40 cards left means (52 - 40) / 4 = 3 rows dealt. The piles
    // need not hold that many cards, but cardsLeft should be a multiple of 4.
    hand.rowsDealt = (52 - cardsLeft) / 4;
    return hand;
  }
  // All keys are queued before the loop starts, so they must bring the hand to its end, either by
  // "D" or by the 48th discard.
  void Play(HandState& hand, const std::string& keys) {
    link.Type(keys);
    RunPlayLoop(hand);
  }
  // What ParkCursor sends the caller.
  std::string ParkBytes(int row, int col) {
    // The sample is cut off again after it is taken. Otherwise a later search of Sent() would find
    // these bytes even if the game had never parked the cursor there.
    const size_t before = Sent().size();
    ParkCursor(row, col);
    const std::string bytes = Sent().substr(before);
    Sent().resize(before);
    return bytes;
  }
  // Five cells are the width of a card. A pile's first card fills rows 4 to 6, and each further
  // card starts one row lower.
  std::string PileRow(int pile, int row) { return Text(row, PileColumn(pile), 5); }
};

// A deal that starts with the given values, the others following in order.
std::vector<int> Starting(const std::vector<int>& first) {
  std::vector<int> values = first;
  for (int v = 1; v <= 52; ++v) {
    // Values already in first are skipped, so distinct values from 1 to 52 always yield a full
    // deal with no card twice.
    if (std::find(first.begin(), first.end(), v) == first.end()) values.push_back(v);
  }
  return values;
}

TEST_F(PlayTest, AHandStartsWithThePanelTheArrowAndTheFirstRow) {
  struct Case {
    float handsPerDay;
    int hand;
    const char* handsLeft;
  };
  const Case cases[] = {{3, 1, " 2 "}, {3, 3, " 0 "}, {10, 1, " 9 "}};
  for (const Case& c : cases) {
    Game().handsPerDay = c.handsPerDay;
    // On day 4 three whole days of deals come before: 3 x 3 + 1 = 10 for the first case, 3 x 10 +
    // 1 = 31 for the last.
    WriteDealFile(3 * static_cast<int>(c.handsPerDay) + c.hand, InOrder());
    link.Type("D");
    PlayHand(4, c.hand);
    EXPECT_EQ(Text(11, 17, 2), " 4");
    EXPECT_EQ(Attr(11, 18), 0x0B);
    EXPECT_EQ(Text(13, 17, 3), c.handsLeft) << c.handsPerDay << " " << c.hand;
    EXPECT_EQ(Attr(13, 18), 0x0B);
    EXPECT_EQ(Text(15, 17, 3), " 48");
    EXPECT_EQ(Attr(15, 18), 0x0F);
    EXPECT_EQ(Screen().At(3, 47).ch, 25);
    EXPECT_EQ(PileRow(1, 4), "2   \x06");
    EXPECT_EQ(PileRow(2, 4), "2   \x03");
    EXPECT_EQ(PileRow(3, 4), "2   \x04");
    EXPECT_EQ(PileRow(4, 6), "\x05   2");
  }
  // The stock shows 52 before the first row goes out.
  EXPECT_THAT(Sent(), HasSubstr("\x1b[15;17f"));
  // The final screen already shows 48, so the stream is replayed only as far as the 52.
  EXPECT_EQ(CallerScreenAfter(" 52").Text(15, 17, 3), " 52");
}

TEST_F(PlayTest, ThirteenRowsEmptyTheStockThenNoCardsLeft) {
  HandState hand = Open(InOrder());  // no two tops ever share a suit: nothing to discard
  EXPECT_EQ(Text(15, 17, 3), " 48");
  // The opening row is already out, so twelve Enters deal the remaining 48 cards and the
  // thirteenth meets an empty stock.
  Play(hand, std::string(12, '\r') + "\rD");
  EXPECT_EQ(hand.rowsDealt, 13);
  EXPECT_EQ(hand.cardsLeft, 0);
  EXPECT_EQ(Text(15, 17, 3), " 0 ");
  for (int pile = 1; pile <= 4; ++pile) {
    EXPECT_EQ(hand.piles[pile - 1].cards.size(), 13u);
    // The thirteenth card starts at row 4 + 12 = 16, and its last row is 18.
    EXPECT_EQ(PileRow(pile, 16).substr(0, 1), "A");
  }
  EXPECT_EQ(PileRow(1, 18), "\x06   A");
  EXPECT_THAT(Sent(), HasSubstr("No Cards Left"));
  EXPECT_NEAR(machine().totalSlept, Ticks(2), 0.05);  // the one message, nothing else
  EXPECT_EQ(Text(18, 13, 14), std::string(14, ' '));
}

TEST_F(PlayTest, DealingBesideEmptyPilesAndMovingUp) {
  // Row 1: 2S 3S 2H 2D; row 2: 4S 5S 3H 3D.
  HandState hand = Open(Starting({1, 5, 2, 3, 9, 13, 6, 7}));
  // Column 42 is where the cursor waits when the selected pile is empty; with a card there it is
  // 39. The sample is taken before play so that the search below can look for it.
  const std::string parkNoCard = ParkBytes(4, 42);
  // Discard 2S; deal beside the empty pile (piles of one); discard 4S; Enter beside a pile of
  // two; "5" on the empty pile; move 5S up from pile 2.
  Play(hand, " \r \r565D");
  EXPECT_EQ(hand.rowsDealt, 2);
  EXPECT_EQ(hand.cardsLeft, 44);
  EXPECT_EQ(hand.discards, 2);
  ASSERT_EQ(hand.piles[0].cards.size(), 1u);
  EXPECT_EQ(hand.piles[0].cards[0].value, 13);
  ASSERT_EQ(hand.piles[1].cards.size(), 1u);
  EXPECT_EQ(hand.piles[1].cards[0].value, 5);
  EXPECT_EQ(hand.piles[2].cards.size(), 2u);
  EXPECT_EQ(hand.piles[3].cards.size(), 2u);
  EXPECT_EQ(PileRow(1, 4), "5   \x06");
  EXPECT_EQ(PileRow(1, 6), "\x06   5");
  EXPECT_EQ(PileRow(2, 4), "3   \x06");
  EXPECT_EQ(PileRow(2, 5), "  \x06  ");
  EXPECT_EQ(PileRow(2, 6), "\x06   3");
  // Pile 2 shrank from two cards to one, so the row that only the second card reached must be
  // blank again.
  EXPECT_EQ(PileRow(2, 7), std::string(5, ' '));
  EXPECT_THAT(Sent(), HasSubstr("Must Move a Card Up!"));
  EXPECT_THAT(Sent(), HasSubstr(parkNoCard));
  EXPECT_EQ(CurrentPlayerRecord().monthScore, 120);
  EXPECT_EQ(Game().visitPoints, 20);
}

TEST_F(PlayTest, MovingAnOnlyCardScoresNothing) {
  HandState hand;
  // PutOnPile draws the card as well, which the test needs in order to see it vanish from pile 2.
  PutOnPile(hand, 2, Card{22, MakeCardLook(22)});
  hand.selectedPile = 2;
  hand.arrowColumn = 55;
  Play(hand, "5D");
  EXPECT_TRUE(hand.piles[1].cards.empty());
  ASSERT_EQ(hand.piles[0].cards.size(), 1u);
  EXPECT_EQ(hand.piles[0].topRow, 4);
  EXPECT_EQ(PileRow(1, 4), "7   \x03");
  EXPECT_EQ(PileRow(1, 6), "\x03   7");
  for (int row = 4; row <= 6; ++row) EXPECT_EQ(PileRow(2, row), std::string(5, ' '));
  EXPECT_EQ(hand.discards, 0);
  EXPECT_EQ(CurrentPlayerRecord().monthScore, 100);
  // Row 9, column 19 is where the month score is written; a move must not even redraw it.
  EXPECT_THAT(Sent(), Not(HasSubstr("\x1b[9;19f")));
}

TEST_F(PlayTest, WhileTheFreeCardIsPendingOnlyTheArrowAndTheDiscardAct) {
  HandState hand = Open(Starting({1, 5, 2, 3}));
  // Discard 2S by the rule; take the free card; F, 5 and Enter do nothing; the arrow goes to
  // pile 2 and back to the empty pile 1, where space does nothing; then 3S goes with the free
  // card, and F finds it spent.
  Play(hand, " FF5\r64 6 FD");
  EXPECT_EQ(hand.freeCard, FreeCard::Spent);
  EXPECT_EQ(hand.discards, 2);
  EXPECT_TRUE(hand.piles[0].cards.empty());
  EXPECT_TRUE(hand.piles[1].cards.empty());
  EXPECT_EQ(hand.rowsDealt, 1);
  EXPECT_EQ(hand.selectedPile, 2);
  EXPECT_EQ(CurrentPlayerRecord().monthScore, 120);
  const std::string message = "Select Your Free Card Now";
  const size_t shown = Sent().find(message);
  ASSERT_NE(shown, std::string::npos);
  // The second F comes while the free card is pending and the third after it is spent, so the
  // message may appear just once.
  EXPECT_EQ(Sent().find(message, shown + 1), std::string::npos);
  EXPECT_EQ(CallerScreenAfter(message).Text(18, 7, 25), message);
  EXPECT_EQ(Text(18, 7, 25), std::string(25, ' '));
  EXPECT_EQ(Screen().At(3, 55).ch, 25);
  EXPECT_EQ(Text(3, 47, 1), " ");
}

TEST_F(PlayTest, KeysThatOnlyParkTheCursor) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> piles;
    int selected;
    FreeCard free;
    const char* key;
    int column;
  };
  const Case cases[] = {
      {"F while pending", {{1}, {5}, {}, {}}, 1, FreeCard::Pending, "F", 39},
      {"F once spent", {{1}, {5}, {}, {}}, 1, FreeCard::Spent, "F", 39},
      {"5 while pending", {{1, 9}, {5}, {}, {}}, 1, FreeCard::Pending, "5", 39},
      {"Enter while pending", {{1}, {5}, {}, {}}, 1, FreeCard::Pending, "", 39},
      {"space on an empty pile while pending", {{1}, {}, {}, {}}, 2, FreeCard::Pending, " ", 42},
      {"5 with no empty pile", {{1}, {5}, {9}, {13}}, 1, FreeCard::Available, "5", 39},
      {"5 on an empty pile", {{1, 9}, {}, {5}, {}}, 2, FreeCard::Available, "5", 42},
      {"a key without meaning", {{1}, {5}, {}, {}}, 1, FreeCard::Available, "X", 39},
      {"the time-out", {{1}, {5}, {}, {}}, 1, FreeCard::Available, "-1", 39},
  };
  for (const Case& c : cases) {
    HandState hand = Laid(c.piles, 40);
    hand.selectedPile = c.selected;
    hand.arrowColumn = ArrowOver(c.selected);
    hand.freeCard = c.free;
    // ActOnKey changes the hand in place, so the state to compare with has to be copied first.
    const HandState before = hand;
    const std::string park = ParkBytes(4, c.column);
    Sent().clear();
    EXPECT_FALSE(ActOnKey(hand, c.key)) << c.what;
    // Comparing the whole output, not searching in it, proves that the key sent nothing besides
    // the cursor position: no message, card or score.
    EXPECT_EQ(Sent(), park) << c.what;
    EXPECT_EQ(hand.freeCard, before.freeCard) << c.what;
    EXPECT_EQ(hand.discards, before.discards) << c.what;
    EXPECT_EQ(hand.rowsDealt, before.rowsDealt) << c.what;
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(hand.piles[p].cards.size(), before.piles[p].cards.size()) << c.what;
    }
  }
}

TEST_F(PlayTest, AnAceGoesOnlyWithTheFreeCard) {
  HandState hand = Open(Starting({49, 2, 3, 4}));
  // The first space is refused, as no card outranks an ace; after F the same space takes it. The
  // free discard earns the usual 10 points.
  Play(hand, " F D");
  EXPECT_EQ(hand.discards, 1);
  EXPECT_TRUE(hand.piles[0].cards.empty());
  const size_t invalid = Sent().find("Invalid Move");
  ASSERT_NE(invalid, std::string::npos);
  EXPECT_EQ(Sent().find("Invalid Move", invalid + 1), std::string::npos);
  EXPECT_EQ(CurrentPlayerRecord().monthScore, 110);
}

TEST_F(PlayTest, TheArrowWrapsAndMarksTheSelectedPile) {
  HandState hand = Open(InOrder());
  Play(hand, "4D");
  EXPECT_EQ(hand.selectedPile, 4);
  // Arrow columns lie 8 apart, so pile 4 is at 47 + 3 x 8 = 71.
  EXPECT_EQ(hand.arrowColumn, 71);
  EXPECT_EQ(Screen().At(3, 71).ch, 25);
  EXPECT_EQ(Attr(3, 71), 0x0B);
  EXPECT_EQ(Text(3, 47, 1), " ");
  // The same hand is played on, so this step right starts from pile 4 and must wrap to pile 1.
  Play(hand, "6D");
  EXPECT_EQ(hand.selectedPile, 1);
  EXPECT_EQ(Screen().At(3, 47).ch, 25);
  EXPECT_EQ(Text(3, 71, 1), " ");
}

TEST_F(PlayTest, EndingAtOnceAddsNothing) {
  HandState hand = Open(InOrder());
  Play(hand, "x?d");
  EXPECT_EQ(CurrentPlayerRecord().monthScore, 100);
  EXPECT_EQ(Game().visitPoints, 0);
  EXPECT_EQ(hand.discards, 0);
  EXPECT_THAT(Sent(), Not(HasSubstr("\x1b[9;19f")));
  EXPECT_THAT(Sent(), Not(HasSubstr("\x1b[7;19f")));
}

TEST_F(PlayTest, LowerCaseKeysActLikeUpperCase) {
  HandState hand = Open(InOrder());
  Play(hand, "fd");
  EXPECT_THAT(Sent(), HasSubstr("Select Your Free Card Now"));
  EXPECT_EQ(hand.freeCard, FreeCard::Pending);
  // The free card died with the hand; its message does not stay for the next one.
  EXPECT_EQ(Text(18, 7, 25), std::string(25, ' '));
}

// One message on row 18: the piles, stock and keys that bring it up, its first column and colour,
// whether the bell follows, the pause in seconds, and how many cells are blanked afterwards. That
// last number can exceed the text's length: "No Cards Left" has 13 letters but 14 cells are
// cleared.
struct MessageCase {
  const char* text;
  std::vector<std::vector<int>> piles;
  int cardsLeft;
  const char* keys;
  int column;
  unsigned char attr;
  bool bell;
  int seconds;
  int cleared;
};

// GoogleTest finds this by argument-dependent lookup and so names a failing case by its message
// instead of dumping the struct's bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class PlayMessageTest : public PlayTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(PlayMessageTest, ShownAtItsPlaceAndCleared) {
  const MessageCase& c = GetParam();
  HandState hand = Laid(c.piles, c.cardsLeft);
  Play(hand, c.keys);
  const std::string text = c.text;
  // By the end of the hand the message is gone, so its look is checked on a replay that stops
  // right after its text.
  const ScreenCopy shown = CallerScreenAfter(text);
  EXPECT_EQ(shown.Text(18, c.column, static_cast<int>(text.size())), text);
  for (int col = c.column; col < c.column + static_cast<int>(text.size()); ++col) {
    EXPECT_EQ(shown.At(18, col).attr, c.attr) << col;
  }
  if (c.bell) {
    EXPECT_THAT(Sent(), HasSubstr(text + "\x1b[0m\a"));
  } else {
    EXPECT_THAT(Sent(), Not(HasSubstr("\a")));
  }
  EXPECT_NEAR(machine().totalSlept, Ticks(c.seconds), 0.05);
  // The run of blanks must have exactly this length; a longer clear does not count.
  EXPECT_TRUE(SentClearOf(c.cleared));
  EXPECT_EQ(Text(18, c.column, c.cleared), std::string(c.cleared, ' '));
}

// Each layout makes its message the only possible answer: four different suits allow no discard, a
// stock of 0 no deal, and an empty pile beside a pile of two blocks Enter. The free card message
// has no pause and stays until the discard.
INSTANTIATE_TEST_SUITE_P(
    Messages, PlayMessageTest,
    ::testing::Values(
        MessageCase{"Invalid Move", {{1}, {2}, {3}, {4}}, 48, " D", 13, 0x8C, false, 1, 12},
        MessageCase{"No Cards Left", {{1}, {2}, {3}, {4}}, 0, "\rD", 13, 0x8C, false, 2, 14},
        MessageCase{
            "Must Move a Card Up!", {{1, 5}, {}, {9}, {13}}, 40, "\rD", 9, 0x0C, true, 2, 22},
        MessageCase{
            "Select Your Free Card Now", {{1}, {2}, {3}, {4}}, 48, "F D", 7, 0x0F, false, 0, 25}));

TEST_F(PlayTest, AWonHandAddsTwoThousandAndEndsWithoutAKey) {
  HandState hand = Open(kWinnableDeal);
  int reached = 0;
  // GreedyKeys takes the hand by value, so the real one is still at its opening row when the keys
  // are played.
  const std::string keys = GreedyKeys(hand, reached);
  ASSERT_EQ(reached, kWinningDiscards);
  link.Type(keys);
  // The keys contain no "D", so the loop has to stop by itself at the 48th discard.
  EXPECT_NO_THROW(RunPlayLoop(hand));
  EXPECT_EQ(hand.discards, 48);
  // Forty discards at 10, seven at 50 and the last at 1250 make 400 + 350 + 1250 = 2000, on top of
  // the starting 100.
  EXPECT_EQ(CurrentPlayerRecord().monthScore, 2100);
  EXPECT_EQ(Game().visitPoints, 2000);
  EXPECT_EQ(Text(9, 19, 5), " 2100");
  EXPECT_EQ(Text(7, 19, 5), " 2000");
  EXPECT_EQ(Text(5, 52, 16), "* BONUS = 1000 *");
  EXPECT_NEAR(machine().totalSlept, Ticks(3), 0.05);  // the bonus, and no other pause
  // The four aces remain.
  for (const Pile& pile : hand.piles) {
    for (const Card& card : pile.cards) EXPECT_GT(card.value, 48);
  }
  EXPECT_LT(machine().Clock(), 60);  // no key wait ran out after the last discard
}

// The keys of a hand as a caller's terminal sends them: the keypad's 4, 6 and 5 as the cursor
// keys Left, Right and Up, in both their forms by turns, and before every key a key the game
// does not know (Down, function keys) that must change nothing.
std::string AsCursorKeys(const std::string& keys) {
  // With seven entries against two forms of cursor key, each unknown sequence comes before keys of
  // both forms once the hand is long enough.
  const std::vector<std::string> unknown = {"\x1b[B",   "\x1bOB",   "\x1b[11~", "\x1bOP",
                                            "\x1b[24~", "\x1b[15~", "\x1b[1;5B"};
  std::string sent;
  size_t n = 0;
  for (const char key : keys) {
    sent += unknown[n % unknown.size()];
    const bool keypad = n % 2 == 1;
    const std::string lead = keypad ? "\x1bO" : "\x1b[";
    if (key == '4') {
      // Left ends in the letter "D", which alone would end the hand, so a sequence that is not
      // read as a whole shows up at once.
      sent += lead + "D";
    } else if (key == '6') {
      sent += lead + "C";
    } else if (key == '5') {
      sent += lead + "A";
    } else {
      sent += key;
    }
    ++n;
  }
  return sent;
}

TEST_F(PlayTest, ACallersCursorKeysPlayAsTheKeypadAndOtherSequencesChangeNothing) {
  struct Played {
    HandState hand;
    double score;
    std::vector<std::string> screen;
  };
  auto play = [this](const std::string& keys) {
    // Scores and sent bytes are reset so that both runs start equal and the replayed screen holds
    // nothing from an earlier hand.
    Player(100);
    Game().visitPoints = 0;
    Sent().clear();
    HandState hand = Open(kWinnableDeal);
    link.Type(keys);
    RunPlayLoop(hand);
    EXPECT_TRUE(link.state->incoming.empty());  // the hand ended at its last key, not before
    ScreenCopy shown;
    shown.Feed(Sent());
    std::vector<std::string> rows;
    for (int row = 1; row <= 23; ++row) rows.push_back(shown.RowText(row));
    return Played{hand, CurrentPlayerRecord().monthScore, rows};
  };
  int reached = 0;
  const std::string keypad = GreedyKeys(Open(kWinnableDeal), reached);
  ASSERT_EQ(reached, kWinningDiscards);
  // Without a "4" and a "5" in the keys, Left and Up would go untested and the comparison would
  // prove little.
  ASSERT_NE(keypad.find('4'), std::string::npos);
  ASSERT_NE(keypad.find('5'), std::string::npos);
  const Played byKeypad = play(keypad);
  const Played byCursor = play(AsCursorKeys(keypad));
  EXPECT_EQ(byCursor.hand.discards, 48);
  EXPECT_EQ(byCursor.score, byKeypad.score);
  EXPECT_EQ(byCursor.screen, byKeypad.screen);
  for (size_t p = 0; p < 4; ++p) {
    ASSERT_EQ(byCursor.hand.piles[p].cards.size(), byKeypad.hand.piles[p].cards.size());
  }

  // A short hand: Left wraps to pile 4 and on to pile 2; only "D" ends it.
  const Played ended = play(AsCursorKeys("444 D"));
  // Three steps left go 4, 3, 2. The space then falls on 40, the only club in the row, and is
  // refused; on pile 3 it would have discarded 45, which lies below 49 in the same suit.
  EXPECT_EQ(ended.hand.selectedPile, 2);
  EXPECT_EQ(ended.hand.discards, 0);
}

class ScoreTest : public PlayFixture {
 protected:
  ScoreTest() { LocalCaller(); }
};

TEST_F(ScoreTest, PointsByTheNumberOfTheDiscard) {
  struct Case {
    int before;
    float points;
    bool ends;
  };
  const Case cases[] = {
      {0, 10, false}, {39, 10, false}, {40, 50, false}, {46, 50, false}, {47, 1250, true}};
  for (const Case& c : cases) {
    PlayerRecord& player = Player(500);
    Game().visitPoints = 30;
    HandState hand;
    // The count before the call decides the points: 39 makes this the 40th discard, worth 10, and
    // 40 makes it the 41st, worth 50. ScoreDiscard raises the count itself and returns true on the
    // 48th.
    hand.discards = c.before;
    EXPECT_EQ(ScoreDiscard(hand), c.ends) << c.before;
    EXPECT_EQ(hand.discards, c.before + 1);
    EXPECT_EQ(player.monthScore, 500 + c.points) << c.before;
    EXPECT_EQ(Game().visitPoints, 30 + c.points) << c.before;
    const std::string score = " " + std::to_string(static_cast<int>(500 + c.points));
    const std::string visit = " " + std::to_string(static_cast<int>(30 + c.points));
    EXPECT_EQ(Text(9, 19, static_cast<int>(score.size())), score);
    EXPECT_EQ(Text(7, 19, static_cast<int>(visit.size())), visit);
    // Column 19 holds the blank before the number, so the colour is read at the first digit.
    EXPECT_EQ(Attr(9, 20), 0x0E);
    EXPECT_EQ(Attr(7, 20), 0x0E);
  }
}

TEST_F(ScoreTest, TheBonusClearsTheUpperBoardForThreeSeconds) {
  Player();
  HandState hand;
  ShowArrow(47);
  // Thirteen cards of one suit reach from row 4 to row 18, so the pile lies across both the part
  // that is cleared and the part that stays.
  for (int k = 0; k < 13; ++k) PutOnPile(hand, 1, Card{1 + 4 * k, MakeCardLook(1 + 4 * k)});
  hand.discards = 47;
  EXPECT_TRUE(ScoreDiscard(hand));
  for (int row = 3; row <= 9; ++row) {
    if (row == 5) continue;
    EXPECT_EQ(Text(row, 44, 30), std::string(30, ' ')) << row;
  }
  // Eight blanks put the text at column 44 + 8 = 52; with its 16 characters and 6 more blanks the
  // 30 cells are full.
  EXPECT_EQ(Text(5, 44, 30), std::string(8, ' ') + "* BONUS = 1000 *" + std::string(6, ' '));
  EXPECT_EQ(Attr(5, 54), 0x0F);
  // Row 10 shows the top edge of the seventh card, the 8, just below the cleared rows.
  EXPECT_EQ(Text(10, 45, 1), "8");  // the lower board stays
  EXPECT_NEAR(machine().totalSlept, Ticks(3), 0.05);
}

TEST_F(ScoreTest, TwoHandsAddUp) {
  PlayerRecord& player = Player(1000);
  for (int hand = 0; hand < 2; ++hand) {
    // A fresh state starts the discard count at 0 again, while the scores live outside it and
    // carry over: 2000 points for each hand.
    HandState state;
    for (int n = 0; n < 48; ++n) ScoreDiscard(state);
  }
  EXPECT_EQ(Game().visitPoints, 4000);
  EXPECT_EQ(player.monthScore, 5000);
}

class PlayHandTest : public PlayTest {};

TEST_F(PlayHandTest, PlaysTheDaysDealFromItsFile) {
  Game().handsPerDay = 3;
  // Only deal 5 opens with aces. Its neighbours 4 and 6 open with twos, so a deal number wrong by
  // one shows on the board.
  WriteDealFile(5, Starting({52, 51, 50, 49}));
  WriteDealFile(4, InOrder());
  WriteDealFile(6, InOrder());
  link.Type("D");
  PlayHand(2, 2);  // day 2, hand 2 of three: deal 5
  EXPECT_EQ(PileRow(1, 4), "A   \x05");
  EXPECT_EQ(PileRow(4, 4), "A   \x06");
  EXPECT_EQ(Text(11, 17, 2), " 2");
  EXPECT_EQ(Text(13, 17, 2), " 1");
  EXPECT_EQ(Text(10, 55, 12), std::string(12, ' '));
}

}  // namespace
