#include "HeadlessMatch.h"

#include "BattleSequencer.h"

#include <algorithm>

namespace pw {

namespace {

class QuietView : public BattleView {
public:
    bool drainPending = false;
    bool decided = false;
    PlayerSlot winner = 0;
    bool knockOut = false;

    void setMessage(const std::string&) override {}
    void appendMessage(const std::string&) override {}
    void showHitMark(const HitMark&, PlayerSlot) override {}
    void hideHitMark() override {}
    void beep() override {}
    void startDrain() override { drainPending = true; }
    void stopBattleTimers() override { drainPending = false; }
    void startEndOfMatchTimer() override { decided = true; }
    bool showsMessages() const override { return false; }
    void matchDecided(PlayerSlot w, bool byKnockOut) override
    {
        winner = w;
        knockOut = byKnockOut;
    }
};

}  // namespace

HeadlessMatch::HeadlessMatch()
{
    store_.typeTable.build();
    store_.playerName = {"PLAYER1", "PLAYER2"};
}

MatchResult HeadlessMatch::play(const WarriorStatus& player1, const WarriorStatus& player2, RandomSource& random)
{
    store_.status = {player1, player2};
    QuietView view;
    BattleSequencer sequencer(store_, random, view);
    sequencer.Start();
    // 20 turns of two attacks of six phases each, plus the deciding step:
    // a match that goes on longer than this is a fault in the rules.
    constexpr int kStepLimit = (kTurnLimit + 1) * 12 + 1;
    for (int steps = 0; !view.decided && steps < kStepLimit; ++steps) {
        sequencer.Step();
        if (view.drainPending) {
            view.drainPending = false;
            sequencer.FinishDrain();
        }
    }
    MatchResult result;
    result.decided = view.decided;
    result.winner = view.winner;
    result.knockOut = view.knockOut;
    result.hp[0] = store_.status[0].hp;
    result.hp[1] = store_.status[1].hp;
    result.turns = std::min(sequencer.state().turn, kTurnLimit);  // a time-out counts the 21st as begun
    return result;
}

}  // namespace pw
