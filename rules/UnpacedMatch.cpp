/*
 * Steps a sequencer to its decision without timers, ending each drain as soon as the view reports
 * one started.
 */
#include "UnpacedMatch.h"

namespace pw {

void playUnpaced(BattleSequencer& sequencer, UnpacedView& view)
{
    sequencer.Start();
    constexpr int kStepLimit = (kTurnLimit + 1) * 12 + 1;
    for (int steps = 0; !view.decided && steps < kStepLimit; ++steps) {
        sequencer.Step();
        if (view.drainPending) {
            view.drainPending = false;
            sequencer.FinishDrain();
        }
    }
}

}  // namespace pw
