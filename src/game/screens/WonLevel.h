#pragma once

#include "engine/store/prefs.h"

namespace game {

// A won level counts exactly once however the game is left. The result screen pays a win and
// moves the unlock cycle as it opens, in one save that also marks the level as won; the way on
// (next, no thanks, a claimed skin) raises the level and clears the mark in one save. A game left
// on the result screen finds the mark at its next start and goes on as next would, so the win is
// neither paid again nor lost, and an open skin offer counts as declined.

// Marks the stored level as won (part of the win's writes; the caller saves).
void MarkLevelWon(engine::PrefStore& prefs);

// The way on from a level: level and unlock counter +1, and with grow_bar the blood multiplier
// +1 and the capacity 8 times it (with the skin picture's target back to 0.2 at counter 1), as
// next does. Clears the won mark; the caller saves.
void GoOnToNextLevel(engine::PrefStore& prefs, bool grow_bar);

// At a level's build: a won level that was never left by its result screen goes on as next
// would. True when it did.
bool SettleWonLevel(engine::PrefStore& prefs);

}  // namespace game
