#pragma once
// What the match shows and switches on the battle screen. The battle window
// implements it; the terminal tool, the league and the tests have their own.

#include "AttackResolution.h"

#include <string>

namespace pw {

class BattleView {
public:
    virtual ~BattleView() = default;
    virtual void setMessage(const std::string& text) = 0;     // replace the whole message box
    virtual void appendMessage(const std::string& text) = 0;  // add text + CRLF at the end
    virtual void showHitMark(const HitMark& mark, PlayerSlot defender) = 0;  // red, over the defender
    virtual void hideHitMark() = 0;
    virtual void beep() = 0;
    virtual void startDrain() = 0;         // battle timer off, drain timer on
    virtual void stopBattleTimers() = 0;   // battle timer and drain timer off
    virtual void startEndOfMatchTimer() = 0;

    // A view that shows no message box (a league plays a million matches)
    // answers false: the sequencer then builds no message texts and sends no
    // hit marks, and every draw and every rule stays exactly as it is.
    virtual bool showsMessages() const { return true; }
    // Told once per match, just before the end-of-match timer starts.
    virtual void matchDecided(PlayerSlot /*winner*/, bool /*byKnockOut*/) {}
};

}  // namespace pw
