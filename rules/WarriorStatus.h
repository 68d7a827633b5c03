#pragma once
// One warrior: seven signed 16-bit numbers, as the battle stores them.

#include <cstdint>

namespace pw {

struct WarriorStatus {
    std::int16_t level = 0;         // 0..15
    std::int16_t hp = 0;            // hit points, may end below 0
    std::int16_t attack = 0;
    std::int16_t defense = 0;
    std::int16_t intelligence = 0;  // chance of a special move
    std::int16_t agility = 0;       // chance of evading; decides who opens
    std::int16_t type = 0;          // row of the warrior type table, 0..9

    friend bool operator==(const WarriorStatus&, const WarriorStatus&) = default;
};

}  // namespace pw
