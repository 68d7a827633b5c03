// Matches without a message box: the same draws, the same hit points and
// the same winner as the match the battle window shows.
#include "HeadlessMatch.h"
#include "MatchTranscript.h"
#include "ScriptedRandom.h"
#include "WarriorFormula.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace pw;

namespace {

// Passes the draws of a seeded source on and keeps them.
class LoggedRandom : public RandomSource {
public:
    explicit LoggedRandom(std::uint64_t seed) : inner_(seed) {}
    int draw(int n) override
    {
        const int v = inner_.draw(n);
        log.emplace_back(n, v);
        return v;
    }
    std::vector<std::pair<int, int>> log;

private:
    SeededRandom inner_;
};

// A view that shows no messages and fails the test on any text or mark.
struct SilentView : BattleView {
    bool draining = false, ended = false, decided = false;
    PlayerSlot winner = -1;
    bool knockOut = false;
    void setMessage(const std::string& text) override { ADD_FAILURE() << "text built: " << text; }
    void appendMessage(const std::string& text) override { ADD_FAILURE() << "text built: " << text; }
    void showHitMark(const HitMark&, PlayerSlot) override { ADD_FAILURE() << "hit mark sent"; }
    void hideHitMark() override { ADD_FAILURE() << "hit mark hidden"; }
    void beep() override {}
    void startDrain() override { draining = true; }
    void stopBattleTimers() override { draining = false; }
    void startEndOfMatchTimer() override { ended = true; }
    bool showsMessages() const override { return false; }
    void matchDecided(PlayerSlot w, bool ko) override
    {
        EXPECT_FALSE(decided) << "decided twice";
        decided = true;
        winner = w;
        knockOut = ko;
    }
};

std::vector<WarriorStatus> noiseWarriors(int count)
{
    std::mt19937 noise(77);
    std::vector<WarriorStatus> out;
    for (int i = 0; i < count; ++i) {
        ColourSample sample;
        for (Rgb& c : sample.colour)
            c = noise() & 0xFFFFFF;
        out.push_back(deriveFromColours(sample).warrior);
    }
    return out;
}

}  // namespace

TEST(HeadlessMatch, PlaysTheSameMatchAsTheMessageBox)
{
    const std::vector<WarriorStatus> warriors = noiseWarriors(12);
    HeadlessMatch engine;
    int knockOuts = 0, timeOuts = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        const WarriorStatus& p1 = warriors[seed % warriors.size()];
        const WarriorStatus& p2 = warriors[(seed * 7 + 1) % warriors.size()];
        LoggedRandom shownDice(seed), quietDice(seed);
        GameStore store;
        store.typeTable.build();
        store.playerName = {"PLAYER1", "PLAYER2"};
        store.status = {p1, p2};
        const MatchOutcome shown = playWholeMatch(store, shownDice);
        const MatchResult quiet = engine.play(p1, p2, quietDice);
        ASSERT_EQ(quietDice.log, shownDice.log) << "seed " << seed;
        ASSERT_TRUE(shown.decided && quiet.decided);
        EXPECT_EQ(quiet.winner, shown.winner) << "seed " << seed;
        EXPECT_EQ(quiet.knockOut, shown.knockOut) << "seed " << seed;
        EXPECT_EQ(quiet.hp[0], store.status[0].hp);
        EXPECT_EQ(quiet.hp[1], store.status[1].hp);
        // The message box's last page says the same.
        const std::string winnerName = shown.winner == 0 ? "PLAYER1" : "PLAYER2";
        const std::string& last = shown.pages.back();
        EXPECT_NE(last.find(quiet.knockOut ? winnerName + "の勝利です" : "勝者：" + winnerName), std::string::npos)
            << last;
        (quiet.knockOut ? knockOuts : timeOuts)++;
    }
    EXPECT_GT(knockOuts, 0);
}

TEST(HeadlessMatch, AQuietViewGetsNoTextsButEveryRule)
{
    // Both warriors always hit for the most a normal blow can do; player 2
    // is quicker and opens. 3 hits of (400 - 180) * 2 + 49 = 489 knock out
    // player 1's 1000 hp before player 2's 2000 hp fall.
    GameStore store;
    store.typeTable.build();
    store.status = {WarriorStatus{7, 1000, 400, 200, 300, 100, 0}, WarriorStatus{7, 2000, 400, 200, 300, 250, 0}};
    ScriptedRandom dice;
    SilentView view;
    BattleSequencer seq(store, dice, view);
    seq.Start();
    EXPECT_EQ(seq.state().firstPhase, 6);
    for (int attack = 0; attack < 5; ++attack) {  // P2, P1, P2, P1, P2
        dice.push(3000, 2999);  // no special move
        dice.push(2, 1);
        dice.push(50, 49);
        dice.push(2000, 1999);  // no evasion
    }
    for (int steps = 0; steps < 200 && !view.ended; ++steps) {
        seq.Step();
        if (view.draining) {
            view.draining = false;
            seq.FinishDrain();
        }
    }
    EXPECT_TRUE(dice.exhausted());
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(view.winner, 1);
    EXPECT_TRUE(view.knockOut);
    EXPECT_EQ(store.status[0].hp, 1000 - 3 * 489);
    EXPECT_EQ(store.status[1].hp, 2000 - 2 * 489);
    EXPECT_EQ(seq.state().gameOver, 1);
}
