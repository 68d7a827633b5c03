/*
 * Drives BattleSequencer one Step at a time with scripted draws and a RecordingView, then checks
 * the message text, the view events and the sequencer state. Start picks the opener and sets phase
 * 0 for player 1 or 6 for player 2. Phases 0-5 run player 1's attack and 6-11 run player 2's: turn
 * header, special roll and damage, evasion, messages, then a drain and a knock-out check. A hit
 * only starts the drain, and the defender's hp is stored when FinishDrain is called, so a test
 * must call it before the phase that checks for a knock-out.
 */
#include "BattleSequencer.h"
#include "RecordingView.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

using namespace pw;

namespace {

// seq is declared last, so store, dice and view exist before it takes references to them.
struct Match {
    GameStore store;
    ScriptedRandom dice;
    RecordingView view;
    BattleSequencer seq{store, dice, view};

    Match(WarriorStatus p1, WarriorStatus p2)
    {
        store.typeTable.build();
        store.playerName = {"PLAYER1", "PLAYER2"};
        store.status = {p1, p2};
    }
    // One whole attack that the defender evades: no special, normal damage, evaded.
    void scriptEvadedAttack()
    {
        // 2999 from 3000 is above every intelligence used here, so there is no special move.
        // Normal damage is still drawn before evasion. It is (400 - 180) * 1 + 0 = 220, which is
        // at least 20, so there is no draw(4). The final 0 from 2000 is at most any agility, so
        // the attack is evaded.
        dice.push(3000, 2999);
        dice.push(2, 0);
        dice.push(50, 0);
        dice.push(2000, 0);
    }
};

// Level 7, hp 1000, attack 400, defense 200, intelligence 300, agility 250, type 0.
const WarriorStatus kFighter{7, 1000, 400, 200, 300, 250, 0};

}  // namespace

TEST(BattleSequencer, StartNamesTheFirstAttacker)
{
    struct Case { int agility1, agility2; int firstPhase; const char* name; };
    // Equal agility goes to player 1; player 2 opens only with strictly higher agility, at phase
    // 6.
    const Case cases[] = {{250, 250, 0, "PLAYER1"}, {251, 250, 0, "PLAYER1"}, {249, 250, 6, "PLAYER2"}};
    for (const Case& c : cases) {
        WarriorStatus p1 = kFighter, p2 = kFighter;
        p1.agility = static_cast<std::int16_t>(c.agility1);
        p2.agility = static_cast<std::int16_t>(c.agility2);
        Match m(p1, p2);
        m.seq.Start();
        EXPECT_EQ(m.seq.state().phase, c.firstPhase);
        EXPECT_EQ(m.seq.state().firstPhase, c.firstPhase);
        // The turn count stays 0 until the first header Step raises it.
        EXPECT_EQ(m.seq.state().turn, 0);
        EXPECT_EQ(m.view.message,
                  std::string("準備がよければ、画面中央上の【試合開始】ボタンを押して下さい。\r\n"
                              "戦闘は全自動で行われ、勝敗が決するまで行われます。\r\n\r\n先攻は、")
                      + c.name + "です。\r\n");
    }
}

TEST(BattleSequencer, OneHitAttackPhaseByPhase)
{
    WarriorStatus p2 = kFighter;
    p2.type = 4;
    p2.intelligence = 380;
    p2.agility = 300;  // player 2 opens
    Match m(kFighter, p2);
    m.seq.Start();
    // Clearing the events leaves only the ones the Steps raise.
    m.view.events.clear();

    m.seq.Step();  // phase 6: the turn header replaces the box
    EXPECT_EQ(m.view.message, "第 1 ターン　PLAYER2 の攻撃\r\n");
    EXPECT_EQ(m.view.events, std::vector<std::string>{"beep"});
    EXPECT_EQ(m.seq.state().turn, 1);
    EXPECT_EQ(m.seq.state().attacker, 1);

    m.dice.push(3000, 380);  // roll <= intelligence: special
    // For type 4, tier 5 of draw(7) gives 800, and adding draw(80) = 12 makes 812; on the drain,
    // 1000 - 812 = 188.
    m.dice.push(7, 5);
    m.dice.push(80, 12);
    m.seq.Step();  // phase 7
    EXPECT_EQ(m.view.message, "第 1 ターン　PLAYER2 の攻撃\r\nPLAYER2：必殺！　バーニングフレア！\r\n");
    EXPECT_EQ(m.view.events.back(), "mark ∬ 72 over 0");
    EXPECT_EQ(m.seq.state().damage, 812);
    EXPECT_EQ(m.seq.state().roll, 380);

    // Player 1's agility is 250, so 251 misses the evasion.
    m.dice.push(2000, 251);  // agility 250: hit
    m.seq.Step();  // phase 8
    EXPECT_EQ(m.view.events.back(), "hide");
    EXPECT_EQ(m.seq.state().roll, 251);
    m.seq.Step();  // phase 9
    EXPECT_EQ(m.view.message,
              "第 1 ターン　PLAYER2 の攻撃\r\nPLAYER2：必殺！　バーニングフレア！\r\nPLAYER1：くっ、まだまだ！\r\n"
              "攻撃が命中！PLAYER1は 812 のダメージを受けた！\r\n");
    EXPECT_EQ(m.store.status[0].hp, 1000);  // not yet: the drain stores it

    m.seq.Step();  // phase 10: the drain takes over
    EXPECT_EQ(m.view.events.back(), "drain");
    EXPECT_EQ(m.seq.state().phase, 11);
    // The phase stays at 11 after the drain, so the next Step runs the knock-out check.
    m.seq.FinishDrain();
    EXPECT_EQ(m.store.status[0].hp, 188);
    EXPECT_EQ(m.seq.state().phase, 11);

    m.seq.Step();  // phase 11: still standing, player 1's turn comes next
    EXPECT_EQ(m.seq.state().phase, 0);
    EXPECT_EQ(m.seq.state().attacker, 0);
    EXPECT_FALSE(m.view.endTimer);
    m.seq.Step();  // phase 0: same turn, since player 2 opened
    EXPECT_EQ(m.view.message, "第 1 ターン　PLAYER1 の攻撃\r\n");
    EXPECT_EQ(m.seq.state().turn, 1);
    // Phases 11 and 0 drew nothing beyond the script.
    EXPECT_TRUE(m.dice.exhausted());
}

TEST(BattleSequencer, AnEvadedAttackStartsNoDrain)
{
    // With equal agility player 1 opens, and six Steps run phases 0-5.
    Match m(kFighter, kFighter);
    m.seq.Start();
    m.scriptEvadedAttack();
    for (int i = 0; i < 6; ++i)
        m.seq.Step();
    EXPECT_NE(m.view.message.find("PLAYER2：見切ったぞ！\r\nPLAYER2はひらりと身をかわした！\r\n"), std::string::npos);
    EXPECT_EQ(std::count(m.view.events.begin(), m.view.events.end(), "drain"), 0);
    EXPECT_EQ(m.seq.state().phase, 6);
    EXPECT_EQ(m.seq.state().damage, 0);
    EXPECT_EQ(m.store.status[1].hp, 1000);
}

TEST(BattleSequencer, KnockOutDeclaresTheAttackerWinner)
{
    WarriorStatus weak = kFighter;
    weak.hp = 100;
    Match m(weak, kFighter);  // player 1 opens, player 2 strikes back
    m.seq.Start();
    m.scriptEvadedAttack();
    // The first six Steps run player 1's evaded attack; the seventh is player 2's turn header.
    for (int i = 0; i < 7; ++i)
        m.seq.Step();  // phases 0-5 and 6
    m.dice.push(3000, 2999);
    // A multiplier of 2 gives 2 * (400 - 180) = 440, and 1999 is above player 1's agility of 250,
    // so the blow hits.
    m.dice.push(2, 1);
    m.dice.push(50, 0);
    m.dice.push(2000, 1999);
    for (int i = 0; i < 4; ++i)
        m.seq.Step();  // phases 7-10: 2 * (400 - 180) = 440 damage
    ASSERT_TRUE(m.view.draining);
    m.seq.FinishDrain();
    // The hp is stored below zero, as -340, without stopping at 0.
    EXPECT_EQ(m.store.status[0].hp, 100 - 440);
    m.view.events.clear();
    m.seq.Step();  // phase 11: knock-out
    EXPECT_EQ(m.view.events, (std::vector<std::string>{"stop", "beep", "end timer"}));
    EXPECT_EQ(m.view.message, "PLAYER1：こ、こんなはずでは……。\r\n\r\nPLAYER2の勝利です。おめでとう！\r\n");
    EXPECT_EQ(m.seq.state().gameOver, 1);
    // On a knock-out the phase wraps to 0 and gameOver is set, instead of holding the phase the
    // way a decision does.
    EXPECT_EQ(m.seq.state().phase, 0);  // wrapped
}

TEST(BattleSequencer, TimeOutAfterTwentyTurnsDecidesOnHp)
{
    struct Case { int hp1, hp2; const char* winner; };
    // Equal hp goes to player 1; otherwise the higher hp wins.
    const Case cases[] = {{1000, 1000, "PLAYER1"}, {999, 1000, "PLAYER2"}, {1000, 999, "PLAYER1"}};
    for (const Case& c : cases) {
        WarriorStatus p1 = kFighter, p2 = kFighter;
        p1.hp = static_cast<std::int16_t>(c.hp1);
        p2.hp = static_cast<std::int16_t>(c.hp2);
        p2.agility = 260;  // player 2 opens: turns count on player 2's attacks
        Match m(p1, p2);
        m.seq.Start();
        // Forty evaded attacks make 20 for each player, and each one takes six Steps.
        for (int attack = 0; attack < 40; ++attack) {
            m.scriptEvadedAttack();
            for (int i = 0; i < 6; ++i)
                m.seq.Step();
        }
        EXPECT_EQ(m.seq.state().turn, 20);
        EXPECT_EQ(m.seq.state().gameOver, 0);
        m.view.events.clear();
        m.seq.Step();  // turn 21 would begin
        EXPECT_EQ(m.view.events, (std::vector<std::string>{"beep", "stop", "end timer"}));
        EXPECT_EQ(m.view.message, std::string("時間切れにより、残りの体力で判定します。\r\n\r\n勝者：") + c.winner
                                      + "　判定勝ちです！！\r\n");
        EXPECT_EQ(m.seq.state().gameOver, 1);
        EXPECT_EQ(m.seq.state().phase, 6);  // the phase does not advance
    }
}
