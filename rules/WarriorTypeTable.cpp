/*
 * Fills the warrior type table from the text catalogue and answers lookups by type, returning an
 * empty string for any type outside 0..9.
 */
#include "WarriorTypeTable.h"

#include "TextCatalogue.h"

namespace pw {

namespace {
// A shared empty string, so an out-of-range lookup can still return a reference that outlives the
// call.
const std::string kEmpty;

const std::string& entry(const std::array<std::string, WarriorTypeTable::kTypeCount>& list, int type)
{
    if (type < 0 || type >= WarriorTypeTable::kTypeCount)
        return kEmpty;
    return list[static_cast<std::size_t>(type)];
}
}  // namespace

void WarriorTypeTable::build()
{
    // In the game's language, from the catalogue of texts.
    constexpr TextId kClasses[kTypeCount] = {TextId::ClassWarrior,  TextId::ClassWarrior,  TextId::ClassFighter,
                                             TextId::ClassFighter,  TextId::ClassMagician, TextId::ClassMagician,
                                             TextId::ClassThief,    TextId::ClassThief,    TextId::ClassPaladin,
                                             TextId::ClassPaladin};
    // One special move per type, in the same order, so move t goes with class t.
    constexpr TextId kMoves[kTypeCount] = {TextId::MoveExcelSlash,      TextId::MoveSummonLuBu,
                                           TextId::MovePlatinumBodyBlow, TextId::MoveSuperBuildUpper,
                                           TextId::MoveBurningFlare,    TextId::MoveVanishingRay,
                                           TextId::MoveRagingTempest,   TextId::MoveDanceOfSwords,
                                           TextId::MoveMeltingSpace,    TextId::MovePhiSpace};
    for (std::size_t t = 0; t < classNames_.size(); ++t) {
        classNames_[t] = text(kClasses[t]);
        specialMoveNames_[t] = text(kMoves[t]);
    }
    // The hit marks are fixed strings, not catalogue texts, so they stay the same whatever the
    // game's language.
    hitMarks_ = {"\u3006", "\u212B", "\u2605", "\uFF20", "\u222C",
                 "\u2261", "\u226A", "\u2030", "\u25CE", "\u03C6"};
    // Set only once all three lists are filled.
    built_ = true;
}

const std::string& WarriorTypeTable::className(int type) const { return entry(classNames_, type); }
const std::string& WarriorTypeTable::specialMoveName(int type) const { return entry(specialMoveNames_, type); }
const std::string& WarriorTypeTable::hitMark(int type) const { return entry(hitMarks_, type); }

}  // namespace pw
