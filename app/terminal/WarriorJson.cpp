/*
 * Writes a warrior's numbers as JSON objects through a JsonWriter, widening each int16 member to
 * int so it is written as a plain number. The full form also asks the type table for the class
 * name and special move that belong to the warrior's type number.
 */
#include "WarriorJson.h"

namespace pw {

void writeStatisticsJson(JsonWriter& json, const WarriorStatus& w)
{
    json.beginObject(true);
    json.key("level").value(int(w.level));
    json.key("hp").value(int(w.hp));
    json.key("attack").value(int(w.attack));
    json.key("defense").value(int(w.defense));
    json.key("intelligence").value(int(w.intelligence));
    json.key("agility").value(int(w.agility));
    json.endObject();
}

// These member names are the ones parseWarriorLine reads back from a warrior line. It ignores
// class and special_move and takes the type from the number instead.
void writeWarriorJson(JsonWriter& json, const WarriorStatus& w, const WarriorTypeTable& table)
{
    json.beginObject(true);
    json.key("class").value(table.className(w.type));
    json.key("type").value(int(w.type));
    json.key("level").value(int(w.level));
    json.key("hp").value(int(w.hp));
    json.key("attack").value(int(w.attack));
    json.key("defense").value(int(w.defense));
    json.key("intelligence").value(int(w.intelligence));
    json.key("agility").value(int(w.agility));
    json.key("special_move").value(table.specialMoveName(w.type));
    json.endObject();
}

}  // namespace pw
