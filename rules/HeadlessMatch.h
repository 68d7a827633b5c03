#pragma once
// Whole matches without a window or a message box, for leagues: the same
// battle sequencer the battle window steps, with a view that shows nothing,
// every drain finished at once.

#include "GameStore.h"
#include "RandomSource.h"
#include "WarriorStatus.h"

#include <cstdint>

namespace pw {

struct MatchResult {
    PlayerSlot winner = 0;
    bool knockOut = false;   // false: decided on the remaining hit points after 20 turns
    bool decided = false;    // a winner was declared (always, under the rules)
    std::int16_t hp[2] = {}; // hit points left at the end
    int turns = 0;           // turns fought, 1..20
};

class HeadlessMatch {
public:
    HeadlessMatch();

    // Plays player1 against player2 (player1 in slot 0, which wins ties),
    // drawing every number from random.
    MatchResult play(const WarriorStatus& player1, const WarriorStatus& player2, RandomSource& random);

private:
    GameStore store_;  // one per engine: the type table is built once
};

}  // namespace pw
