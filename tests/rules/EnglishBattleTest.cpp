// The match in English: every message of the battle, the status box and the
// type table in the other language, with the same draws, names and numbers
// as the Japanese match.
#include "BattleSequencer.h"
#include "GameLanguage.h"
#include "MatchTranscript.h"
#include "RecordingView.h"
#include "ScriptedRandom.h"
#include "StatusBoxText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

using namespace pw;

namespace {

struct EnglishMatch {
    ScopedLanguage english{Language::English};
    GameStore store;
    ScriptedRandom dice;
    RecordingView view;
    BattleSequencer seq{store, dice, view};

    EnglishMatch(WarriorStatus p1, WarriorStatus p2)
    {
        store.typeTable.build();
        store.playerName = {"PLAYER1", "PLAYER2"};
        store.status = {p1, p2};
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            seq.Step();
    }
};

//                               level  hp  atk  def  int  agi type
const WarriorStatus kFighter{7, 1000, 400, 200, 300, 250, 0};

// The names and numbers of a line, in order of appearance, sorted: what the
// same line must hold in either language.
std::vector<std::string> namesAndNumbers(const std::string& line)
{
    // "PLAYER1"/"PLAYER2" and every run of digits outside them.
    std::vector<std::string> found;
    for (std::size_t i = 0; i < line.size();) {
        if (line.compare(i, 6, "PLAYER") == 0 && i + 6 < line.size() && (line[i + 6] == '1' || line[i + 6] == '2')) {
            found.push_back(line.substr(i, 7));
            i += 7;
        } else if (std::isdigit(static_cast<unsigned char>(line[i]))) {
            std::size_t end = i;
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
                ++end;
            found.push_back(line.substr(i, end - i));
            i = end;
        } else {
            ++i;
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> linesOf(const std::string& page)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = page.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(page.substr(start, end - start));
    lines.push_back(page.substr(start));
    return lines;
}

}  // namespace

TEST(EnglishBattle, EveryMessageOfAMatch)
{
    WarriorStatus p2 = kFighter;
    p2.type = 4;  // a magician: Burning Flare
    p2.intelligence = 380;
    WarriorStatus p1 = kFighter;
    p1.hp = 800;
    p1.agility = 260;  // player 1 opens
    EnglishMatch m(p1, p2);
    m.seq.Start();
    EXPECT_EQ(m.view.message,
              "When you are ready, press the Start! button at the top.\r\n"
              "The battle runs by itself until one warrior wins.\r\n\r\n"
              "PLAYER1 strikes first.\r\n");

    // Player 1: a normal blow, evaded.
    m.dice.push(3000, 2999);
    m.dice.push(2, 0);
    m.dice.push(50, 0);
    m.dice.push(2000, 0);
    m.steps(6);
    EXPECT_EQ(m.view.message,
              "Turn 1: PLAYER1 attacks\r\nPLAYER1: Take this!\r\nPLAYER2: Too slow!\r\n"
              "PLAYER2 nimbly dodges the attack!\r\n");

    // Player 2: the special move, a hit of 812 that knocks player 1 out.
    m.dice.push(3000, 380);
    m.dice.push(7, 5);
    m.dice.push(80, 12);
    m.dice.push(2000, 1999);
    m.steps(5);
    EXPECT_EQ(m.view.message,
              "Turn 1: PLAYER2 attacks\r\nPLAYER2: Special move! Burning Flare!\r\nPLAYER1: Ugh... not yet!\r\n"
              "A hit! PLAYER1 takes 812 damage!\r\n");
    m.seq.FinishDrain();
    m.seq.Step();
    EXPECT_EQ(m.view.message, "PLAYER1: Th-this can't be...\r\n\r\nPLAYER2 wins. Congratulations!\r\n");
    EXPECT_EQ(m.seq.state().gameOver, 1);
    EXPECT_TRUE(m.dice.exhausted());
}

TEST(EnglishBattle, DecisionAfterTwentyTurns)
{
    WarriorStatus p2 = kFighter;
    p2.hp = 999;
    EnglishMatch m(kFighter, p2);
    m.seq.Start();
    for (int attack = 0; attack < 40; ++attack) {
        m.dice.push(3000, 2999);
        m.dice.push(2, 0);
        m.dice.push(50, 0);
        m.dice.push(2000, 0);
        m.steps(6);
    }
    m.seq.Step();
    EXPECT_EQ(m.view.message, "Time is up: the remaining hit points decide.\r\n\r\nWinner: PLAYER1, by decision!!\r\n");
}

TEST(EnglishBattle, StatusBoxAndTypeTable)
{
    const WarriorStatus paladin{7, 1964, 483, 410, 378, 328, 9};  // an all-black picture's warrior
    WarriorTypeTable japanese;
    japanese.build();
    // A name holding what looks like a placeholder is shown as it is.
    EXPECT_EQ(statusBoxText("/p/{level}.bmp", paladin, japanese),
              "/p/{level}.bmpから変換されたステータス\r\rタイプ：聖騎士タイプ\rレベル：7\r体　力：1964\r攻撃力：483\r"
              "防御力：410\r知　力：378\r敏捷性：328\r必殺技：ファイスペース");

    const ScopedLanguage english(Language::English);
    WarriorTypeTable table;
    table.build();
    EXPECT_EQ(statusBoxText("/p/{level}.bmp", paladin, table),
              "Warrior made from /p/{level}.bmp\r\rClass: Paladin\rLevel: 7\rHP: 1964\rAttack: 483\rDefense: 410\r"
              "Intelligence: 378\rAgility: 328\rSpecial move: Phi Space");
    // Two types to a class, each with a move of its own; the hit marks are
    // the same symbols in either language.
    for (int type = 0; type < WarriorTypeTable::kTypeCount; type += 2) {
        EXPECT_EQ(table.className(type), table.className(type + 1)) << type;
        EXPECT_NE(table.specialMoveName(type), table.specialMoveName(type + 1)) << type;
        EXPECT_NE(table.className(type), japanese.className(type)) << type;
        EXPECT_NE(table.specialMoveName(type), japanese.specialMoveName(type)) << type;
        EXPECT_EQ(table.hitMark(type), japanese.hitMark(type)) << type;
    }
}

TEST(EnglishBattle, SameMatchLineForLineAsTheJapanese)
{
    // Random warriors, each match played in both languages with one seed:
    // the same pages, each line with the same names and numbers.
    std::mt19937 noise(21);
    std::uniform_int_distribution<int> stat(100, 900), type(0, 9), level(0, 15);
    int specials = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        std::array<WarriorStatus, 2> warriors;
        for (WarriorStatus& w : warriors)
            w = {std::int16_t(level(noise)), std::int16_t(4 * stat(noise)), std::int16_t(stat(noise)),
                 std::int16_t(stat(noise)), std::int16_t(stat(noise)), std::int16_t(stat(noise)),
                 std::int16_t(type(noise))};
        std::array<MatchOutcome, 2> outcomes;
        for (Language language : {Language::Japanese, Language::English}) {
            const ScopedLanguage chosen(language);
            GameStore store;
            store.typeTable.build();
            store.playerName = {"PLAYER1", "PLAYER2"};
            store.status = warriors;
            SeededRandom random(seed);
            outcomes[language == Language::English] = playWholeMatch(store, random);
        }
        const MatchOutcome& ja = outcomes[0];
        const MatchOutcome& en = outcomes[1];
        ASSERT_TRUE(en.decided);
        EXPECT_EQ(en.winner, ja.winner);
        EXPECT_EQ(en.knockOut, ja.knockOut);
        ASSERT_EQ(en.pages.size(), ja.pages.size()) << "seed " << seed;
        for (std::size_t p = 0; p < ja.pages.size(); ++p) {
            const std::vector<std::string> jaLines = linesOf(ja.pages[p]), enLines = linesOf(en.pages[p]);
            ASSERT_EQ(enLines.size(), jaLines.size()) << en.pages[p];
            for (std::size_t l = 0; l < jaLines.size(); ++l) {
                EXPECT_EQ(namesAndNumbers(enLines[l]), namesAndNumbers(jaLines[l]))
                    << "seed " << seed << ": '" << enLines[l] << "' against '" << jaLines[l] << "'";
                EXPECT_EQ(enLines[l].empty(), jaLines[l].empty());
            }
        }
        specials += int(std::count_if(en.pages.begin(), en.pages.end(), [](const std::string& page) {
            return page.find("Special move!") != std::string::npos;
        }));
    }
    EXPECT_GT(specials, 0);
}
