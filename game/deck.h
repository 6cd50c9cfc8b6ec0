// The deck and the month's deals: every caller of a day plays the same shuffled deals.
#pragma once

#include "game/records.h"

// A card's look, derived from its value 1-52.
CardLook MakeCardLook(int value);
// Shuffles and writes the month's deal files as one set; deal files outside it go.
void GenerateDealSet();
// Makes the files of the month's set that are missing; those there are stay as they are.
void CompleteDealSet();
// The deal of a day's hand, from its file.
Deal LoadDeal(int daysPlayed, int hand);
