#pragma once
// Matches played without timers (the terminal tool, leagues, tests): a view
// that notes what the battle timers would do, and the loop that steps the
// sequencer to the decision, finishing every drain at once.

#include "BattleSequencer.h"
#include "BattleView.h"

namespace pw {

class UnpacedView : public BattleView {
public:
    bool drainPending = false;
    bool decided = false;
    PlayerSlot winner = 0;
    bool knockOut = false;

    void beep() override {}
    void startDrain() override { drainPending = true; }
    void stopBattleTimers() override { drainPending = false; }
    void startEndOfMatchTimer() override { decided = true; }
    void matchDecided(PlayerSlot w, bool byKnockOut) override
    {
        winner = w;
        knockOut = byKnockOut;
    }
};

// Start, then Step until the view has seen a winner declared. A match that
// goes on past 20 turns of two attacks of six phases each, plus the deciding
// step, is a fault in the rules: the loop stops there with `decided` false.
void playUnpaced(BattleSequencer& sequencer, UnpacedView& view);

}  // namespace pw
