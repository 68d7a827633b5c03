#include "TranscriptCheck.h"

#include <array>
#include <regex>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string player(int slot) { return "PLAYER" + std::to_string(slot + 1); }

}  // namespace

std::string checkDuelTranscript(const std::string& output, pw::WarriorStatus p1, pw::WarriorStatus p2,
                                const pw::WarriorTypeTable& table)
{
    const std::vector<std::string> lines = linesOf(output);
    std::size_t at = 0;
    const auto expect = [&](const std::string& wanted) -> std::string {
        if (at >= lines.size())
            return "ended early, expected '" + wanted + "'";
        if (lines[at] != wanted)
            return "line " + std::to_string(at + 1) + ": '" + lines[at] + "' where '" + wanted + "' was expected";
        ++at;
        return "";
    };
#define CHECK_LINE(text) \
    if (std::string e = expect(text); !e.empty()) \
        return e;

    std::array<int, 2> hp{p1.hp, p2.hp};
    const std::array<pw::WarriorStatus, 2> warriors{p1, p2};
    const int first = p1.agility < p2.agility ? 1 : 0;

    CHECK_LINE("");
    CHECK_LINE("準備がよければ、画面中央上の【試合開始】ボタンを押して下さい。");
    CHECK_LINE("戦闘は全自動で行われ、勝敗が決するまで行われます。");
    CHECK_LINE("");
    CHECK_LINE("先攻は、" + player(first) + "です。");

    const std::regex hitLine("攻撃が命中！PLAYER([12])は ([0-9]+) のダメージを受けた！");
    int attacks = 0;
    for (;;) {
        const int a = (first + attacks) % 2, d = 1 - a;
        if (attacks == 2 * 20) {  // the 21st turn would begin
            const int winner = hp[0] >= hp[1] ? 0 : 1;
            CHECK_LINE("");
            CHECK_LINE("時間切れにより、残りの体力で判定します。");
            CHECK_LINE("");
            CHECK_LINE("勝者：" + player(winner) + "　判定勝ちです！！");
            break;
        }
        const int turn = attacks / 2 + 1;
        CHECK_LINE("");
        CHECK_LINE("第 " + std::to_string(turn) + " ターン　" + player(a) + " の攻撃");
        if (at >= lines.size())
            return "ended inside an attack";
        const bool special = lines[at] != player(a) + "：これでもくらえっ！";
        if (special) {
            CHECK_LINE(player(a) + "：必殺！　" + table.specialMoveName(warriors[a].type) + "！");
        } else {
            ++at;
        }
        if (at >= lines.size())
            return "ended before the evasion";
        const bool evaded = lines[at] == player(d) + "：見切ったぞ！";
        if (!evaded)
            CHECK_LINE(player(d) + "：くっ、まだまだ！");
        if (evaded)
            ++at;
        if (at >= lines.size())
            return "ended before the result";
        std::smatch m;
        if (std::regex_match(lines[at], m, hitLine)) {
            if (evaded)
                return "line " + std::to_string(at + 1) + ": an evaded attack hit";
            if (m[1] != std::to_string(d + 1))
                return "line " + std::to_string(at + 1) + ": the wrong warrior was hit";
            const int damage = std::stoi(m[2]);
            if (!special && damage < 20)
                return "line " + std::to_string(at + 1) + ": a normal attack did less than 20";
            hp[d] -= damage;
            ++at;
        } else {
            CHECK_LINE(player(d) + "はひらりと身をかわした！");
            if (!evaded && !(special && warriors[a].type == 8 && warriors[a].level == 0))
                return "line " + std::to_string(at) + ": a hit without damage";
        }
        ++attacks;
        if (hp[d] < 1) {
            CHECK_LINE("");
            CHECK_LINE(player(d) + "：こ、こんなはずでは……。");
            CHECK_LINE("");
            CHECK_LINE(player(a) + "の勝利です。おめでとう！");
            break;
        }
    }
    CHECK_LINE("");
    if (at >= lines.size())
        return "no closing line";
    const std::string closing = "# PLAYER1 hp " + std::to_string(static_cast<std::int16_t>(hp[0])) + ", PLAYER2 hp "
        + std::to_string(static_cast<std::int16_t>(hp[1])) + ", seed ";
    if (lines[at].rfind(closing, 0) != 0)
        return "closing line '" + lines[at] + "' where '" + closing + "...' was expected";
    if (at + 1 != lines.size())
        return "lines after the closing line";
    return "";
#undef CHECK_LINE
}
