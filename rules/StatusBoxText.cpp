#include "StatusBoxText.h"

namespace pw {

std::string statusBoxText(const std::string& path, const WarriorStatus& s, const WarriorTypeTable& table)
{
    const std::string cr = "\r";
    const auto n = [](int v) { return std::to_string(v); };
    return path + "から変換されたステータス" + cr + cr
        + "タイプ：" + table.className(s.type) + "タイプ" + cr
        + "レベル：" + n(s.level) + cr
        + "体　力：" + n(s.hp) + cr
        + "攻撃力：" + n(s.attack) + cr
        + "防御力：" + n(s.defense) + cr
        + "知　力：" + n(s.intelligence) + cr
        + "敏捷性：" + n(s.agility) + cr
        + "必殺技：" + table.specialMoveName(s.type);
}

}  // namespace pw
