// The card board on the screen: the piles, the arrow and the panel's numbers.
#pragma once

#include "game/hand_rules.h"

// Drawing of the board: rows 3-18, columns 44-73. A pile's cascade comes only from the order
// of drawing: each card arriving is drawn whole over the lower lines of the card below, and a
// leaving card is blanked before the card below it is drawn whole again.

void BlankBoard();

// The top card of a pile, whole, in background 7 to show or 0 to erase; an empty pile draws
// nothing.
void DrawPileTop(const HandState& hand, int pile, int bg);

void ShowArrow(int column);
void RemoveArrow(int column);

// A card arriving on a pile (a deal or a move into an empty pile).
void PutOnPile(HandState& hand, int pile, const Card& card);
// The top card leaving a pile (a discard or a move away).
void TakeFromPile(HandState& hand, int pile);

// A number of the panel: its decimal text with the sign place, on background 0.
void WritePanelNumber(double value, int row, int col, int fg);
