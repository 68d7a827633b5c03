#pragma once
// What the match shows and switches on the battle screen. The battle window
// implements it; the terminal tool and the tests have their own.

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
};

}  // namespace pw
