// The points of a discard, on the caller's record and on the panel.
#pragma once

#include "game/hand_rules.h"

// Scores the discard just made; true for the 48th, which earns the bonus.
bool ScoreDiscard(HandState& hand);
