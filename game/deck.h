// The deck and the month's deals: every caller of a day plays the same shuffled deals.
#pragma once

#include "game/records.h"
#include "monthfiles/deal_files.h"

// A card's look, derived from its value 1-52.
CardLook MakeCardLook(int value);
// The numbers the month's shuffle draws: a generator seeded by the time of day.
UniformSource DealShuffleSource();
// Shuffles and writes the month's deal files as one set; deal files outside it go.
void GenerateDealSet();
// Makes the files of the month's set that are missing; those there are stay as they are.
void CompleteDealSet();
// The deal of a day's hand, from its file. A file that does not hold a deal is made afresh
// under the lock, like a missing one, and the caller plays it; one that cannot be made ends
// the visit through the error reporter without costing the caller the day.
Deal LoadDeal(int daysPlayed, int hand);
