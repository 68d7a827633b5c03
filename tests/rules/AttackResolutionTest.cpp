/*
 * Checks the attack rules of AttackResolution against scripted draws: the special-move roll and
 * its shift at low hp, special damage for each type and tier, normal damage with its floor,
 * evasion and hit marks, and then the two seeded random sources. Every case builds a fresh Arena,
 * so no leftover draw carries into the next case. ScriptedRandom throws when a draw asks for a
 * range other than the scripted one, so the order of the pushes also fixes the order and ranges in
 * which the rules draw.
 */
#include "AttackResolution.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <random>

using namespace pw;

namespace {

// resolve is declared after store and dice, so both exist before it is handed references to them.
struct Arena {
    GameStore store;
    ScriptedRandom dice;
    AttackResolution resolve{store, dice};

    Arena()
    {
        store.typeTable.build();
        // Fields run level, hp, attack, defense, intelligence, agility, type: two equal level 7
        // warriors of type 0 with 1000 hp.
        store.status[0] = {7, 1000, 300, 200, 300, 250, 0};
        store.status[1] = {7, 1000, 300, 200, 300, 250, 0};
    }
};

}  // namespace

TEST(AttackResolution, SpecialRollIsShiftedForAWarriorBelow300Hp)
{
    // The roll is one draw from 3000; below 300 hp it is lowered (the three levels fit 800 - 20 *
    // level), and it succeeds when it is at most intelligence.
    struct Case { int hp, level, intelligence, drawn; bool special; int roll; };
    const Case cases[] = {
        {300, 7, 300, 300, true, 300},    // no shift at exactly 300 hp
        {300, 7, 300, 301, false, 301},
        {299, 7, 300, 960, true, 300},    // level 7: lowered by 660
        {299, 7, 300, 961, false, 301},
        {-50, 15, 0, 500, true, 0},       // level 15: lowered by 500
        {1, 0, 0, 801, false, 1},         // level 0: lowered by 800
    };
    for (const Case& c : cases) {
        Arena arena;
        arena.store.status[0].hp = static_cast<std::int16_t>(c.hp);
        arena.store.status[0].level = static_cast<std::int16_t>(c.level);
        arena.store.status[0].intelligence = static_cast<std::int16_t>(c.intelligence);
        // The special roll draws exactly once, with range 3000.
        arena.dice.push(3000, c.drawn);
        const Roll r = arena.resolve.specialRoll(0);
        EXPECT_EQ(r.success, c.special) << "hp " << c.hp << " drawn " << c.drawn;
        EXPECT_EQ(r.roll, c.roll) << "hp " << c.hp << " drawn " << c.drawn;
    }
}

// The hp is read on each call and not kept from an earlier one.
TEST(AttackResolution, LowHpRuleReadsTheCurrentHp)
{
    Arena arena;
    arena.store.status[0].hp = 450;
    arena.dice.push(3000, 900);
    EXPECT_FALSE(arena.resolve.specialRoll(0).success);
    arena.store.status[0].hp = 299;  // worn down during the match
    arena.dice.push(3000, 900);
    EXPECT_TRUE(arena.resolve.specialRoll(0).success);  // 900 - 660 = 240 <= 300
}

TEST(AttackResolution, SpecialDamageOfEveryTypeAndTier)
{
    // attack 301 (odd, so the 1.5 factor rounds down), level 6.
    struct Case { int type; std::vector<std::pair<int, int>> draws; int damage; };
    // Types 0 and 2 give 2 * attack + draw(80); types 3 and 7 give 451 (1.5 * 301, rounded down) +
    // 10 * level + 200 + draw(80); type 1 takes the tier from draw(7): 0-2 gives 200, 3-5 gives
    // 800 and 6 gives 1600, plus draw(80).
    const std::vector<Case> cases = {
        {0, {{80, 5}}, 2 * 301 + 5},
        {2, {{80, 79}}, 2 * 301 + 79},
        {1, {{7, 0}, {80, 1}}, 201},
        {1, {{7, 2}, {80, 0}}, 200},
        {1, {{7, 3}, {80, 2}}, 802},
        {1, {{7, 5}, {80, 0}}, 800},
        {1, {{7, 6}, {80, 3}}, 1603},
        {3, {{80, 4}}, 451 + 60 + 200 + 4},
        {7, {{80, 0}}, 451 + 60 + 200},
        {4, {{7, 1}, {80, 9}}, 209},
        {4, {{7, 2}, {80, 0}}, 400},
        {6, {{7, 4}, {80, 1}}, 401},
        {6, {{7, 5}, {80, 0}}, 800},
        {4, {{7, 6}, {80, 79}}, 879},
        {5, {{7, 4}, {80, 2}}, 60 + 300 + 2},
        {5, {{7, 5}, {80, 2}}, 180 + 1200 + 2},
        {5, {{7, 6}, {80, 0}}, 180 + 1200},
        {8, {}, 900},
        {9, {{3, 0}}, 200},
        {9, {{3, 1}}, 200},
        {9, {{3, 2}}, 903},
    };
    for (const Case& c : cases) {
        Arena arena;
        // The attacker is slot 1 with level 6 and attack 301; for type 9, a draw(3) of 2 gives 3 *
        // 301 = 903, and 0 or 1 gives 200.
        arena.store.status[1] = {6, 1000, 301, 100, 100, 100, static_cast<std::int16_t>(c.type)};
        for (const auto& [n, v] : c.draws)
            arena.dice.push(n, v);
        EXPECT_EQ(arena.resolve.specialDamage(1), c.damage) << "type " << c.type;
        // Any draw the rule skips stays queued, so this catches a tier that draws less than the
        // script expects.
        EXPECT_TRUE(arena.dice.exhausted()) << "type " << c.type << " left draws unused";
    }
}

TEST(AttackResolution, MeltingSpaceAtLevelZeroDoesNoDamage)
{
    Arena arena;
    // Type 8 gives 900 at level 6 and nothing at level 0, and it draws nothing, since any
    // unscripted draw would throw.
    arena.store.status[0] = {0, 500, 100, 100, 100, 100, 8};
    EXPECT_EQ(arena.resolve.specialDamage(0), 0);
}

TEST(AttackResolution, NormalDamageDrawsTheMultiplierFirstAndNeverFallsBelow20)
{
    struct Case { int attack, defense; std::vector<std::pair<int, int>> draws; int damage; };
    // Damage is (attack - floor(0.9 * defense)) * (1 + draw(2)) + draw(50); only a result below 20
    // is replaced by 20 + draw(4).
    const std::vector<Case> cases = {
        {300, 201, {{2, 0}, {50, 7}}, (300 - 180) * 1 + 7},  // floor(0.9 * 201) = 180
        {300, 201, {{2, 1}, {50, 49}}, (300 - 180) * 2 + 49},
        {100, 139, {{2, 1}, {50, 0}, {4, 3}}, 23},           // (100 - 125) * 2 = -50: 20 + draw(4)
        {100, 200, {{2, 1}, {50, 49}, {4, 0}}, 20},          // 80 behind: always 20..23
        {100, 100, {{2, 0}, {50, 9}, {4, 2}}, 22},           // 10 + 9 = 19 < 20
        {100, 100, {{2, 0}, {50, 10}}, 20},                  // exactly 20 stays, no extra draw
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Arena arena;
        arena.store.status[0].attack = static_cast<std::int16_t>(c.attack);
        arena.store.status[1].defense = static_cast<std::int16_t>(c.defense);
        for (const auto& [n, v] : c.draws)
            arena.dice.push(n, v);
        EXPECT_EQ(arena.resolve.normalDamage(0), c.damage) << "case " << i;
        EXPECT_TRUE(arena.dice.exhausted()) << "case " << i;
    }
}

TEST(AttackResolution, EvasionAndHitMarks)
{
    Arena arena;
    arena.store.status[1].agility = 250;
    // The defender evades when draw(2000) is at most its agility, so 250 evades and 251 hits.
    arena.dice.push(2000, 250);
    arena.dice.push(2000, 251);
    EXPECT_TRUE(arena.resolve.evades(1).success);
    EXPECT_FALSE(arena.resolve.evades(1).success);

    arena.store.status[0].type = 3;
    // The true flag gives type 3's mark at 72 points, and the false flag gives its other mark at
    // 36.
    EXPECT_EQ(arena.resolve.hitMarkFor(0, true), (HitMark{"＠", 72}));
    EXPECT_EQ(arena.resolve.hitMarkFor(0, false), (HitMark{"☆", 36}));
}

TEST(MersenneTwister64, GivesTheNumbersOfTheStandardEngine)
{
    // Past the first 312 numbers, which it twists one by one, into the
    // rounds it twists whole.
    for (std::uint64_t seed : {0ULL, 1ULL, 5489ULL, 42ULL, 0x8000000000000000ULL, ~0ULL, 0x123456789ABCDEFULL}) {
        // The 1000 numbers per seed run well past the first 312; the seeds include 0, all ones and
        // only the top bit set.
        MersenneTwister64 ours(seed);
        std::mt19937_64 standard(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(ours(), standard()) << "seed " << seed << ", number " << i;
    }
    for (std::uint64_t seed = 1; seed < 2000; seed += 7) {
        // Scaled seeds are compared over a count that varies with the seed from 0 up to 399
        // numbers, so the check also covers stopping partway through a round.
        MersenneTwister64 ours(seed * 0x9E3779B97F4A7C15ULL);
        std::mt19937_64 standard(seed * 0x9E3779B97F4A7C15ULL);
        for (int i = 0; i < int(seed % 400); ++i)
            ASSERT_EQ(ours(), standard()) << "seed " << seed << ", number " << i;
    }
}

TEST(SeededRandom, DrawsStayInRangeAndRepeatForTheSameSeed)
{
    SeededRandom a(42), b(42);
    for (int i = 0; i < 10000; ++i) {
        // The ranges cycle from 1 to 3000, the widest range the rules draw with here.
        const int n = 1 + i % 3000;
        const int x = a.draw(n);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, n);
        ASSERT_EQ(x, b.draw(n));
    }
    // A range of 1 leaves only 0.
    EXPECT_EQ(SeededRandom(7).draw(1), 0);
}
