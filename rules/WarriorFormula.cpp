/*
 * Turns five sampled colours into a warrior. Each colour's red, green and blue channels are xored
 * with position-dependent keys. The fifteen results give the sum S, the level S / 255, the type
 * key S mod 32 and the base statistics, and the class bonus is then added by type.
 */
#include "WarriorFormula.h"

#include <cmath>

namespace pw {

// Maps the 32 keys onto ten types in runs; keys 15 and 31 stand alone. Example: key 13 falls in
// 12..14 and gives type 4.
int typeForCode(int typeCode)
{
    if (typeCode <= 3) return 0;
    if (typeCode <= 7) return 2;
    if (typeCode <= 11) return 6;
    if (typeCode <= 14) return 4;
    if (typeCode == 15) return 8;
    if (typeCode <= 19) return 1;
    if (typeCode <= 23) return 3;
    if (typeCode <= 27) return 7;
    if (typeCode <= 30) return 5;
    return 9;
}

WarriorDerivation deriveFromColours(const ColourSample& sample)
{
    WarriorDerivation d;
    for (int i = 0; i < 5; ++i) {
        const std::int64_t c = sample.colour[static_cast<std::size_t>(i)];
        const std::int64_t blue = c / 256 / 256;
        const std::int64_t green = (c - blue * 65536) / 256;
        // Example: c = 70000 splits into blue 1, green 17 and red 112.
        const std::int64_t red = c - (c / 256) * 256;
        d.bytes[static_cast<std::size_t>(3 * i)] = static_cast<int>(red ^ (132 - 4 * i));
        d.bytes[static_cast<std::size_t>(3 * i + 1)] = static_cast<int>(green ^ (200 - i));
        d.bytes[static_cast<std::size_t>(3 * i + 2)] = static_cast<int>(blue ^ (65 + 8 * i));
    }
    const auto& b = d.bytes;
    for (int v : b)
        d.sum += v;
    // Every key and channel is below 256, so each byte is too, S is at most 3825 and the level at
    // most 15.
    d.level = d.sum / 255;
    d.typeCode = d.sum % 32;
    const int level = d.level;
    const int type = typeForCode(d.typeCode);

    const int hp = 3 * (b[2] + b[3] + b[7] + b[9] + b[14]) + 20 * level;
    const int attack = b[1] + b[8] + b[12] + 8 * level;
    // Example: a sum of 101 gives 0.8 * 101 = 80.8, floored to 80.
    const int defense = static_cast<int>(std::floor(0.8 * (b[0] + b[4] + b[11] + 8 * level)));
    const int intelligence = b[6] + b[13] + 4 * level;
    const int agility = b[5] + b[10] + 4 * level;

    const auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
    d.base = {s16(level), s16(hp), s16(attack), s16(defense), s16(intelligence), s16(agility), s16(type)};

    WarriorStatus w = d.base;
    switch (type) {
    case 0: case 1: w.defense = s16(w.defense + 80); break;
    case 2: case 3: w.attack = s16(w.attack + 80); break;
    case 4: case 5: w.intelligence = s16(w.intelligence + 80); break;
    case 6: case 7: w.agility = s16(w.agility + 80); break;
    // Types 8 and 9 get a smaller bonus spread over four statistics instead of one.
    default:
        w.defense = s16(w.defense + 30);
        w.attack = s16(w.attack + 30);
        w.intelligence = s16(w.intelligence + 30);
        w.agility = s16(w.agility + 30);
        break;
    }
    d.warrior = w;
    return d;
}

}  // namespace pw
