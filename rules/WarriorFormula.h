#pragma once
// From five colours to a warrior: the fifteen sample bytes, their sum S, the
// level, the type key and the statistics with the class bonus.

#include "ColourSample.h"
#include "WarriorStatus.h"

#include <array>

namespace pw {

struct WarriorDerivation {
    std::array<int, 15> bytes{};  // b0..b14
    int sum = 0;                  // S, 0..3825
    int level = 0;                // 0..15
    int typeCode = 0;             // S mod 32
    WarriorStatus base;           // statistics before the class bonus
    WarriorStatus warrior;        // the finished warrior
};

// Type of a type key 0..31.
int typeForCode(int typeCode);

WarriorDerivation deriveFromColours(const ColourSample& sample);

}  // namespace pw
