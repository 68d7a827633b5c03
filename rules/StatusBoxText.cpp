/*
 * Fills the status-box template from the text catalogue with the picture's path, the class and
 * special-move names of its type, and its statistics as decimal numbers.
 */
#include "StatusBoxText.h"

#include "TextCatalogue.h"

namespace pw {

std::string statusBoxText(const std::string& path, const WarriorStatus& s, const WarriorTypeTable& table)
{
    const auto n = [](int v) { return std::to_string(v); };
    // A type outside the table gives empty class and move names, because the table's lookups
    // return "" for it.
    return text(TextId::StatusBox, {{"path", path},
                                    {"class", table.className(s.type)},
                                    {"level", n(s.level)},
                                    {"hp", n(s.hp)},
                                    {"attack", n(s.attack)},
                                    {"defense", n(s.defense)},
                                    {"intelligence", n(s.intelligence)},
                                    {"agility", n(s.agility)},
                                    {"move", table.specialMoveName(s.type)}});
}

}  // namespace pw
