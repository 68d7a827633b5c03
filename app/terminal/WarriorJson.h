#pragma once
// The warrior as the JSON outputs write it: its class, type, level,
// statistics and special move.

#include "JsonWriter.h"
#include "WarriorStatus.h"
#include "WarriorTypeTable.h"

namespace pw {

// One object: class, type, level, hp, attack, defense, intelligence,
// agility, special_move.
void writeWarriorJson(JsonWriter& json, const WarriorStatus& warrior, const WarriorTypeTable& table);

// Only the level and the five statistics (for the values before the class bonus).
void writeStatisticsJson(JsonWriter& json, const WarriorStatus& warrior);

}  // namespace pw
