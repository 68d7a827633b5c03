/*
 * Replays a printed duel line by line against the rules, starting from the two warriors' statuses.
 * A cursor walks the output lines, and fixed lines must match exactly. Each attack is read as an
 * optional special move, an optional evasion, then a hit or a dodge. Hit points are tracked so the
 * knock-out, the time-out decision and the closing hit points can be checked. The first mismatch
 * comes back as a message naming the 1-based line; an empty string means the whole transcript
 * followed the rules.
 */
#include "TranscriptCheck.h"
#include "ToolRun.h"

#include <array>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Slot 0 is PLAYER1 and slot 1 is PLAYER2.
std::string player(int slot) { return "PLAYER" + std::to_string(slot + 1); }

struct Hit {
    int slot;
    int damage;
};

// "攻撃が命中！PLAYERn は D のダメージを受けた！" -> n - 1 and D.
std::optional<Hit> parseHit(const std::string& line)
{
    const std::string head = "攻撃が命中！PLAYER", middle = "は ", tail = " のダメージを受けた！";
    // The length test leaves room for one player digit and at least one damage digit, so the
    // fixed-offset reads below stay inside the line.
    if (line.rfind(head, 0) != 0 || line.size() < head.size() + 1 + middle.size() + 1 + tail.size())
        return std::nullopt;
    const char digit = line[head.size()];
    if ((digit != '1' && digit != '2') || line.compare(head.size() + 1, middle.size(), middle) != 0
        || line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    const std::string number =
        line.substr(head.size() + 1 + middle.size(), line.size() - tail.size() - head.size() - 1 - middle.size());
    // At most five digits keeps std::stoi from overflowing, and an empty or non-digit number means
    // this is not a hit line. For example, a PLAYER2 line with 812 gives slot 1 and damage 812.
    if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return Hit{digit - '1', std::stoi(number)};
}

}  // namespace

std::string checkDuelTranscript(const std::string& output, pw::WarriorStatus p1, pw::WarriorStatus p2,
                                const pw::WarriorTypeTable& table)
{
    const std::vector<std::string> lines = pw::linesOf(output);
    std::size_t at = 0;
    // Compares the line at the cursor and moves on only on a match; error messages give 1-based
    // line numbers.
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
    // PLAYER1 opens on equal agility; PLAYER2 opens only when strictly quicker.
    const int first = p1.agility < p2.agility ? 1 : 0;

    CHECK_LINE("");
    CHECK_LINE("準備がよければ、画面中央上の【試合開始】ボタンを押して下さい。");
    CHECK_LINE("戦闘は全自動で行われ、勝敗が決するまで行われます。");
    CHECK_LINE("");
    CHECK_LINE("先攻は、" + player(first) + "です。");

    int attacks = 0;
    for (;;) {
        // Attackers alternate starting from the first one, and d is always the other slot.
        const int a = (first + attacks) % 2, d = 1 - a;
        if (attacks == 2 * 20) {  // the 21st turn would begin
            // A tie in remaining hit points goes to PLAYER1.
            const int winner = hp[0] >= hp[1] ? 0 : 1;
            CHECK_LINE("");
            CHECK_LINE("時間切れにより、残りの体力で判定します。");
            CHECK_LINE("");
            CHECK_LINE("勝者：" + player(winner) + "　判定勝ちです！！");
            break;
        }
        // Two attacks make one turn: attacks 0 and 1 are turn 1, and attacks 2 and 3 are turn 2.
        const int turn = attacks / 2 + 1;
        CHECK_LINE("");
        CHECK_LINE("第 " + std::to_string(turn) + " ターン　" + player(a) + " の攻撃");
        if (at >= lines.size())
            return "ended inside an attack";
        // Any line other than the normal shout must be the special-move line naming the move of
        // the attacker's type.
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
        if (const std::optional<Hit> hit = parseHit(lines[at])) {
            if (evaded)
                return "line " + std::to_string(at + 1) + ": an evaded attack hit";
            if (hit->slot != d)
                return "line " + std::to_string(at + 1) + ": the wrong warrior was hit";
            const int damage = hit->damage;
            // Normal blows never do less than 20 damage; a special may do any amount.
            if (!special && damage < 20)
                return "line " + std::to_string(at + 1) + ": a normal attack did less than 20";
            hp[d] -= damage;
            ++at;
        } else {
            CHECK_LINE(player(d) + "はひらりと身をかわした！");
            // A dodge line without the defender's evasion line is accepted only for a special move
            // by a type-8, level-0 attacker.
            if (!evaded && !(special && warriors[a].type == 8 && warriors[a].level == 0))
                return "line " + std::to_string(at) + ": a hit without damage";
        }
        ++attacks;
        // The knock-out is checked after the counter moves on, so a knock-out on attack 40 ends
        // the duel before the time-out branch is reached.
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
    // Hit points are written into the expected closing line as 16-bit signed values. The seed
    // after the prefix is not checked here, and no line may follow it.
    const std::string closing = "# PLAYER1 hp " + std::to_string(static_cast<std::int16_t>(hp[0])) + ", PLAYER2 hp "
        + std::to_string(static_cast<std::int16_t>(hp[1])) + ", seed ";
    if (lines[at].rfind(closing, 0) != 0)
        return "closing line '" + lines[at] + "' where '" + closing + "...' was expected";
    if (at + 1 != lines.size())
        return "lines after the closing line";
    return "";
#undef CHECK_LINE
}
