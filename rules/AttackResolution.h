#pragma once
// The dice of one attack: special move or not, its damage, the hit mark it
// shows and whether the defender evades. Reads the warriors' current
// statistics from the store; writes nothing.

#include "GameStore.h"
#include "RandomSource.h"

#include <string>

namespace pw {

struct HitMark {
    std::string symbol;  // one character, UTF-8
    int pointSize = 0;   // 72 for a special move, 36 for a normal attack
    friend bool operator==(const HitMark&, const HitMark&) = default;
};

struct Roll {
    bool success = false;
    int roll = 0;  // the number drawn (after the low-hp shift for specials)
};

class AttackResolution {
public:
    AttackResolution(const GameStore& store, RandomSource& random) : store_(store), random_(random) {}

    Roll specialRoll(PlayerSlot attacker);
    int specialDamage(PlayerSlot attacker);
    int normalDamage(PlayerSlot attacker);
    HitMark hitMarkFor(PlayerSlot attacker, bool special) const;
    Roll evades(PlayerSlot defender);

private:
    const GameStore& store_;
    RandomSource& random_;
};

}  // namespace pw
