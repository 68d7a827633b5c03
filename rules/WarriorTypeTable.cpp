#include "WarriorTypeTable.h"

namespace pw {

namespace {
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
    classNames_ = {"戦士", "戦士", "格闘家", "格闘家", "魔術師",
                   "魔術師", "盗賊", "盗賊", "聖騎士", "聖騎士"};
    specialMoveNames_ = {"エクセルスラッシュ", "呂布召還", "プラチナボディブロー",
                         "スーパービルドアッパー", "バーニングフレア", "バニシングレイ",
                         "疾風怒濤", "ダンスオブソード", "メルティングスペース",
                         "ファイスペース"};
    hitMarks_ = {"\u3006", "\u212B", "\u2605", "\uFF20", "\u222C",
                 "\u2261", "\u226A", "\u2030", "\u25CE", "\u03C6"};
    built_ = true;
}

const std::string& WarriorTypeTable::className(int type) const { return entry(classNames_, type); }
const std::string& WarriorTypeTable::specialMoveName(int type) const { return entry(specialMoveNames_, type); }
const std::string& WarriorTypeTable::hitMark(int type) const { return entry(hitMarks_, type); }

}  // namespace pw
