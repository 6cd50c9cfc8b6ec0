// One hand on the screen: the board, the keys of the play loop and the steps they take.
#pragma once

#include <string>

#include "game/hand_rules.h"

// Loads the day's deal and plays the hand.
void PlayHand(int daysPlayed, int hand);

// The steps of PlayHand on its HandState.

// Moves the cursor there and shows nothing: the answer to a key that does nothing.
void ParkCursor(int row, int col);

void DealRow(HandState& hand);
// True when this was the 48th discard, which ends the hand.
bool DiscardTop(HandState& hand);
void MoveToEmptyPile(HandState& hand);

// PlayHand around a deal already loaded: the board and panel first, then the deal's hand.
void StartBoard(int daysPlayed, int hand);
HandState OpenHand(const Deal& deal, int hand);
void RunPlayLoop(HandState& hand);
// One key of the play loop, upper-cased; true when it ended the hand.
bool ActOnKey(HandState& hand, const std::string& key);
