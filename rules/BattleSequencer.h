#pragma once
// The match, one phase at a time: who opens, each attack in six phases,
// knock-out and the decision after 20 turns. Nothing here waits; the battle
// window's timers call Step() and, once a hit's drain has run, FinishDrain().

#include "AttackResolution.h"
#include "BattleView.h"
#include "GameStore.h"
#include "RandomSource.h"

#include <string>

namespace pw {

inline constexpr const char* kCrLf = "\r\n";
inline constexpr int kTurnLimit = 20;

struct BattleState {
    int phase = 0;       // 0..11: 0-5 player 1 attacks, 6-11 player 2
    int attacker = 0;    // floor(phase / 6)
    int firstPhase = 0;  // 0 when player 1 opens, 6 when player 2 does
    int turn = 0;        // turns begun
    int damage = 0;      // damage of the current attack
    int roll = 0;        // latest special or evasion roll
    int gameOver = 0;    // 1 once a winner is declared
};

class BattleSequencer {
public:
    BattleSequencer(GameStore& store, RandomSource& random, BattleView& view);

    void Start();
    void Step();
    void FinishDrain();

    const BattleState& state() const { return state_; }
    int defender() const { return 1 - state_.attacker; }

private:
    const std::string& name(PlayerSlot slot) const;
    WarriorStatus& warrior(PlayerSlot slot);
    void timeOut();
    void declareWinner(PlayerSlot winner);

    GameStore& store_;
    BattleView& view_;
    const bool texts_;  // the view shows the message box
    AttackResolution dice_;
    BattleState state_;
};

}  // namespace pw
