// The deck and the month's deals: every caller of a day plays the same shuffled deals.
#pragma once

#include "game/records.h"

// A card's look, derived from its value 1-52.
CardLook MakeCardLook(int value);
// Shuffles and writes the month's deal files.
void GenerateDealSet();
// The deal of a day's hand, from its file.
Deal LoadDeal(int daysPlayed, int hand);
