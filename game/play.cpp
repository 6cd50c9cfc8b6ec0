// The play loop of one hand: each key's step on the board, the messages and the free card.

#include "game/play.h"

#include "door/keys/input.h"
#include "door/screen/clear_area.h"
#include "door/screen/output.h"
#include "door/state/clock.h"
#include "door/state/program_state.h"
#include "game/board.h"
#include "game/deck.h"
#include "game/pauses.h"
#include "game/records.h"
#include "game/scoring.h"

namespace {

// Plays one hand from the bare board to its end. PlayHand draws the board and panel, loads the
// deal, lets OpenHand build the HandState and deal the first row, then reads keys until ActOnKey
// returns true. The steps share that one HandState by reference: the arrow keys set its
// selectedPile, and the discard and the move act on that pile. Whether Enter, space or 5 may act
// is asked of the AnswerTo functions; the steps here carry out the answer.
constexpr int kMessageRow = 18;
constexpr int kKeyTimeout = 270;

// A message of the play loop: shown on row 18, held for its seconds without reading keys,
// then cleared.
void ShowMessage(const char* text, int col, int fg, int blink, int beep, int seconds,
                 int clearCells) {
  DoorPrint(text, fg, 0, blink, beep, kMessageRow, col, 0, 0, 0, 0);
  DelaySeconds(seconds);
  DoorClearArea(kMessageRow, col, clearCells, 0);
}

void ShowFreeCardMessage() {
  DoorPrint("Select Your Free Card Now", 15, 0, 0, 0, kMessageRow, 7, 0, 0, 0, 0);
}

void ClearFreeCardMessage() {
  DoorClearArea(kMessageRow, 7, 25, 0);
}

// The arrow's column and selectedPile change together here, so that a discard or a move that
// follows acts on the pile the arrow points at.
void MoveArrow(HandState& hand, int from, int to) {
  hand.arrowColumn = to;
  RemoveArrow(from);
  ShowArrow(to);
  hand.selectedPile = PileUnderArrow(to);
}

// Only Available passes to Pending, so a second F just parks the cursor. DiscardTop sets Spent
// once the free discard is made.
void TakeFreeCard(HandState& hand) {
  if (hand.freeCard != FreeCard::Available) {
    ParkCursor(kParkRow, kParkColumn);
    return;
  }
  ShowFreeCardMessage();
  hand.freeCard = FreeCard::Pending;
}

void PressEnter(HandState& hand) {
  switch (AnswerToEnter(hand)) {
    case EnterAnswer::Park:
      ParkCursor(kParkRow, kParkColumn);
      return;
    case EnterAnswer::MustMoveUp:
      ShowMessage("Must Move a Card Up!", 9, 12, 0, 1, 2, 22);
      return;
    case EnterAnswer::Deal:
    case EnterAnswer::NoCardsLeft:
      // DealRow tests the stock itself and shows the message, so NoCardsLeft can share this call.
      DealRow(hand);
      return;
  }
}

}  // namespace

void ParkCursor(int row, int col) {
  DoorPrint("", 0, 0, 0, 0, row, col, 0, 0, 0, 0);
}

void DealRow(HandState& hand) {
  if (!StockHasRow(hand)) {
    ShowMessage("No Cards Left", 13, 12, 1, 0, 2, 14);
    return;
  }
  // Counted before the cards are read, so rowsDealt - 1 is the index of the new row: the fifth
  // deal raises it from 4 to 5 and reads cards[4].
  ++hand.rowsDealt;
  hand.cardsLeft -= 4;
  DoorClearArea(15, 17, 3, 0);
  WritePanelNumber(hand.cardsLeft, 15, 17, 15);
  for (int pile = 1; pile <= kPiles; ++pile) {
    PutOnPile(
        hand, pile,
        hand.deal.cards[static_cast<size_t>(hand.rowsDealt - 1)][static_cast<size_t>(pile - 1)]);
  }
}

bool DiscardTop(HandState& hand) {
  switch (AnswerToSpace(hand)) {
    case SpaceAnswer::ParkNoCard:
      ParkCursor(kParkRow, kParkColumnNoCard);
      return false;
    case SpaceAnswer::InvalidMove:
      ShowMessage("Invalid Move", 13, 12, 1, 0, 1, 12);
      return false;
    case SpaceAnswer::FreeDiscard:
      hand.freeCard = FreeCard::Spent;
      ClearFreeCardMessage();
      break;
    case SpaceAnswer::Discard:
      break;
  }
  TakeFromPile(hand, hand.selectedPile);
  return ScoreDiscard(hand);
}

void MoveToEmptyPile(HandState& hand) {
  switch (AnswerToMove(hand)) {
    case MoveAnswer::Park:
      ParkCursor(kParkRow, kParkColumn);
      return;
    case MoveAnswer::ParkNoCard:
      ParkCursor(kParkRow, kParkColumnNoCard);
      return;
    case MoveAnswer::Move:
      break;
  }
  // Copied before the piles change. The empty pile is also looked up before the card is taken
  // away: a source pile of one card would by then be empty too and could be chosen.
  const Card card = TopCard(SelectedPile(hand));
  PutOnPile(hand, LowestEmptyPile(hand), card);
  TakeFromPile(hand, hand.selectedPile);
}

void StartBoard(int daysPlayed, int hand) {
  BlankBoard();
  WritePanelNumber(daysPlayed, 11, 17, 11);
  // The first hand shows the full count until OpenHand writes what remains: with 3 hands a day, 3
  // and then 2.
  if (hand == 1) WritePanelNumber(Game().handsPerDay, 13, 17, 11);
  WritePanelNumber(52, 15, 17, 15);
}

HandState OpenHand(const Deal& deal, int hand) {
  // The count of hands left shrinks, and " 9" written over " 10" would read " 90".
  DoorClearArea(13, 17, 3, 0);
  WritePanelNumber(Game().handsPerDay - static_cast<float>(hand), 13, 17, 11);
  HandState state = NewHand(deal);
  ShowArrow(state.arrowColumn);
  DealRow(state);
  return state;
}

bool ActOnKey(HandState& hand, const std::string& key) {
  const int noted = hand.arrowColumn;
  if (key == "6") {
    MoveArrow(hand, noted, ArrowRight(noted));
  } else if (key == "4") {
    MoveArrow(hand, noted, ArrowLeft(noted));
  } else if (key == "D") {
    // A pending free card dies with the hand; its message must not stay for the next one.
    if (hand.freeCard == FreeCard::Pending) ClearFreeCardMessage();
    return true;
  } else if (key == " ") {
    return DiscardTop(hand);
  } else if (key == "5") {
    MoveToEmptyPile(hand);
  } else if (key == "F") {
    TakeFreeCard(hand);
  } else if (key.empty()) {
    PressEnter(hand);
  } else {
    ParkCursor(kParkRow, kParkColumn);
  }
  return false;
}

void RunPlayLoop(HandState& hand) {
  for (;;) {
    FlushInput(2);
    DoorInput(1, kKeyTimeout, 0, 0, 1, "", 0, 0, 0, 0, 0);
    if (ActOnKey(hand, UpperKey())) return;
  }
}

void PlayHand(int daysPlayed, int hand) {
  StartBoard(daysPlayed, hand);
  const Deal deal = LoadDeal(daysPlayed, hand);
  HandState state = OpenHand(deal, hand);
  RunPlayLoop(state);
}
