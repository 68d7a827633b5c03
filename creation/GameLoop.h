#pragma once
// The round of the game: the creation window opens the battle window when a
// match starts, and the battle window, 5 s after a decided match, hands back
// to a fresh creation window. Closing either window by hand ends the program.

#include "Form3.h"
#include "GameStore.h"

namespace pw {

class Form1;

struct GameLoopOptions {
    RandomSource* random = nullptr;  // the battles' dice; nullptr = seeded from the clock
    BattleMusic music;               // empty = the game's own music
};

// Joins the windows into the round above. The store (and options.random) must
// outlive every window.
void installGameLoop(GameStore& store = gameStore(), GameLoopOptions options = {});

// Loads a fresh creation window (no pictures chosen) and shows it.
Form1* showCreationWindow(GameStore& store = gameStore());

}  // namespace pw
