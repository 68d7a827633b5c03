/*
 * Checks deriveFromColours, which turns five sampled colours into bytes, a sum, a level, a type
 * code and base statistics, then adds the class bonus to form the warrior. It also checks
 * typeForCode's table, where each sample lies in a picture, and how a transparent pixel is blended
 * over the background.
 */
#include "WarriorFormula.h"

#include <gtest/gtest.h>

using namespace pw;

namespace {
// Puts the same colour at all five sample positions.
ColourSample uniform(Rgb c) { return ColourSample{{c, c, c, c, c}}; }
}  // namespace

TEST(WarriorFormula, AllBlackGivesTheLevelSevenPaladin)
{
    const WarriorDerivation d = deriveFromColours(uniform(0));
    const std::array<int, 15> bytes{132, 200, 65, 128, 199, 73, 124, 198, 81, 120, 197, 89, 116, 196, 97};
    EXPECT_EQ(d.bytes, bytes);
    EXPECT_EQ(d.sum, 2015);
    EXPECT_EQ(d.level, 7);
    EXPECT_EQ(d.typeCode, 31);
    // For type 9 the bonus adds 30 to attack, defense, intelligence and agility, and leaves hp as
    // it is.
    EXPECT_EQ(d.base, (WarriorStatus{7, 1964, 453, 380, 348, 298, 9}));
    EXPECT_EQ(d.warrior, (WarriorStatus{7, 1964, 483, 410, 378, 328, 9}));
}

TEST(WarriorFormula, AllWhiteGivesTheLevelSevenWarriorOfType1)
{
    const WarriorDerivation d = deriveFromColours(uniform(16777215));
    EXPECT_EQ(d.sum, 1810);
    // The table below maps code 18 to type 1.
    EXPECT_EQ(d.typeCode, 18);
    EXPECT_EQ(d.warrior, (WarriorStatus{7, 2141, 424, 400, 218, 268, 1}));
}

TEST(WarriorFormula, TypeKeysCoverTheClassesUnevenly)
{
    // Codes 16-31 repeat codes 0-15 with each type raised by one. In each half, the first three
    // classes get four codes, the fourth gets three and the last gets one.
    const int expected[32] = {0, 0, 0, 0, 2, 2, 2, 2, 6, 6, 6, 6, 4, 4, 4, 8,
                              1, 1, 1, 1, 3, 3, 3, 3, 7, 7, 7, 7, 5, 5, 5, 9};
    for (int code = 0; code < 32; ++code)
        EXPECT_EQ(typeForCode(code), expected[code]) << "type key " << code;
}

TEST(WarriorFormula, ComponentsAreReadPerSampleWithTheirOwnKeys)
{
    // Only the centre sample is red: b3 = 255 ^ 128 = 127 instead of 128.
    ColourSample s = uniform(0);
    // Sample 1 is the centre point.
    s.colour[1] = makeRgb(255, 0, 0);
    const WarriorDerivation d = deriveFromColours(s);
    EXPECT_EQ(d.bytes[3], 127);
    EXPECT_EQ(d.sum, 2015 - 1);
    // b3 feeds hp only.
    EXPECT_EQ(d.base.hp, 3 * (65 + 127 + 198 + 120 + 97) + 20 * d.level);
}

TEST(WarriorFormula, ClassBonusIsAddedAfterTheDefenseFactor)
{
    // Search sample colours for one warrior of every type and check the bonus
    // against the base statistics.
    bool seen[10] = {};
    // Only sample 0's red varies, and those 256 colours must reach all ten types.
    for (Rgb red = 0; red < 256; ++red) {
        ColourSample s = uniform(0);
        s.colour[0] = makeRgb(static_cast<int>(red), 0, 0);
        const WarriorDerivation d = deriveFromColours(s);
        const WarriorStatus& b = d.base;
        const WarriorStatus& w = d.warrior;
        const int t = w.type;
        seen[t] = true;
        EXPECT_EQ(w.hp, b.hp);
        // Types 0-1 add 80 to defense, 2-3 to attack, 4-5 to intelligence and 6-7 to agility;
        // types 8-9 add 30 to each of the four.
        EXPECT_EQ(w.defense - b.defense, t <= 1 ? 80 : (t >= 8 ? 30 : 0)) << "type " << t;
        EXPECT_EQ(w.attack - b.attack, (t == 2 || t == 3) ? 80 : (t >= 8 ? 30 : 0)) << "type " << t;
        EXPECT_EQ(w.intelligence - b.intelligence, (t == 4 || t == 5) ? 80 : (t >= 8 ? 30 : 0)) << "type " << t;
        EXPECT_EQ(w.agility - b.agility, (t == 6 || t == 7) ? 80 : (t >= 8 ? 30 : 0)) << "type " << t;
    }
    for (int t = 0; t < 10; ++t)
        EXPECT_TRUE(seen[t]) << "no colour gave type " << t;
}

TEST(SamplePoints, QuartersAreRoundedDownAfterTheFactorThree)
{
    struct Case { int w, h; std::array<SamplePoint, 5> points; };
    // The points are the centre (w/2, h/2) and the four quarter points; for 7x5, 3 * 7 / 4 = 5.25
    // gives 5 and 5 / 4 gives 1.
    const Case cases[] = {
        {1, 1, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
        {3, 3, {{{0, 0}, {1, 1}, {2, 0}, {0, 2}, {2, 2}}}},  // (3/4)*3 = 2.25 -> 2, not 0
        {7, 5, {{{1, 1}, {3, 2}, {5, 1}, {1, 3}, {5, 3}}}},
        {8, 8, {{{2, 2}, {4, 4}, {6, 2}, {2, 6}, {6, 6}}}},
        {2, 1, {{{0, 0}, {1, 0}, {1, 0}, {0, 0}, {1, 0}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(samplePoints(c.w, c.h), c.points) << c.w << "x" << c.h;
    // 3 * 2147483647 overflows int, so 1610612735 comes out only if the product is taken in a
    // wider type.
    const auto big = samplePoints(2147483647, 65535);
    EXPECT_EQ(big[4].x, 1610612735);
    EXPECT_EQ(big[4].y, 49151);
}

TEST(ColourSample, TransparencyShowsTheBackground)
{
    EXPECT_EQ(compositeOver(10, 20, 30, 0, kWindowBackground), kWindowBackground);
    EXPECT_EQ(compositeOver(10, 20, 30, 255, kWindowBackground), makeRgb(10, 20, 30));
    // (0 * 128 + 255 * 127) / 255 = 127, with the fraction dropped.
    EXPECT_EQ(compositeOver(0, 0, 0, 128, makeRgb(255, 255, 255)), makeRgb(127, 127, 127));
}
