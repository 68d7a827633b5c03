/*
 * Rolls the dice of one attack from the warriors' statistics in the store, changing nothing there.
 * The sequencer calls specialRoll, then specialDamage or normalDamage, then evades, so the draws
 * come from the random source in that order.
 */
#include "AttackResolution.h"

namespace pw {

Roll AttackResolution::specialRoll(PlayerSlot attacker)
{
    const WarriorStatus& w = store_.status[static_cast<std::size_t>(attacker)];
    int roll = random_.draw(3000);
    // A warrior below 300 hp has its roll lowered, which makes roll <= intelligence easier to
    // meet: at level 10 the shift is 500 + 20 * 5 = 600.
    if (w.hp < 300)
        roll -= 500 + 20 * (15 - w.level);  // a warrior near defeat fights desperately
    return {roll <= w.intelligence, roll};
}

int AttackResolution::specialDamage(PlayerSlot attacker)
{
    const WarriorStatus& w = store_.status[static_cast<std::size_t>(attacker)];
    const int attack = w.attack, level = w.level;
    // Several types share a formula, and a type not listed deals no special damage.
    switch (w.type) {
    case 0:
    case 2:
        return 2 * attack + random_.draw(80);
    case 1: {
        const int k = random_.draw(7);
        // A second draw picks the tier: k up to 2 gives 200, up to 5 gives 800, anything higher
        // 1600, plus a draw of 80.
        const int base = k <= 2 ? 200 : (k <= 5 ? 800 : 1600);
        return base + random_.draw(80);
    }
    case 3:
    case 7:
        return (3 * attack) / 2 + 10 * level + 200 + random_.draw(80);
    case 4:
    case 6: {
        const int k = random_.draw(7);
        const int base = k <= 1 ? 200 : (k <= 4 ? 400 : 800);
        return base + random_.draw(80);
    }
    case 5: {
        // The ray's two tiers are chosen like the other tiered moves, out of 7.
        const int k = random_.draw(7);
        if (k <= 4)
            return 10 * level + 300 + random_.draw(80);
        return 30 * level + 1200 + random_.draw(80);
    }
    case 8:
        return 150 * level;
    case 9: {
        const int k = random_.draw(3);
        return k <= 1 ? 200 : 3 * attack;
    }
    default:
        return 0;
    }
}

int AttackResolution::normalDamage(PlayerSlot attacker)
{
    const WarriorStatus& a = store_.status[static_cast<std::size_t>(attacker)];
    const WarriorStatus& d = store_.status[static_cast<std::size_t>(1 - attacker)];
    // Attack minus nine tenths of the defender's defence, times the multiplier, plus a draw of 50.
    // For example, attack 100 against defence 50 gives (100 - 45) * multiplier; a result under 20
    // is replaced by 20 plus a small draw.
    const int multiplier = random_.draw(2) + 1;
    int damage = (a.attack - (9 * d.defense) / 10) * multiplier + random_.draw(50);
    if (damage < 20)
        damage = 20 + random_.draw(4);
    return damage;
}

HitMark AttackResolution::hitMarkFor(PlayerSlot attacker, bool special) const
{
    if (!special)
        return {"\u2606", 36};
    return {store_.typeTable.hitMark(store_.status[static_cast<std::size_t>(attacker)].type), 72};
}

Roll AttackResolution::evades(PlayerSlot defender)
{
    const int roll = random_.draw(2000);
    return {roll <= store_.status[static_cast<std::size_t>(defender)].agility, roll};
}

}  // namespace pw
