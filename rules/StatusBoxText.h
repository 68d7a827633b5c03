#pragma once
// The text of the status box the creation window shows for one picture, in
// the game's language; each line ends in a carriage return alone, and the
// double one leaves an empty line.

#include "WarriorStatus.h"
#include "WarriorTypeTable.h"

#include <string>

namespace pw {

std::string statusBoxText(const std::string& path, const WarriorStatus& status, const WarriorTypeTable& table);

}  // namespace pw
