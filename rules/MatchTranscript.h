#pragma once
// Plays a whole match at once, without timers: every drain ends at once and
// the texts of the message box are collected in the order they were shown.

#include "BattleSequencer.h"

#include <string>
#include <vector>

namespace pw {

struct MatchOutcome {
    std::string transcript;          // what the message box showed, CRLF as "\n"
    std::vector<std::string> pages;  // each text the box was set to, with what was appended to it
    bool decided = false;            // a winner was declared
    PlayerSlot winner = 0;
    bool knockOut = false;           // false: decided on the hit points after 20 turns
};

// Runs Start and then Step until a winner is declared, with the two warriors
// and names already in the store.
MatchOutcome playWholeMatch(GameStore& store, RandomSource& random);

}  // namespace pw
