/*
 * Plays one silent match on a store the engine owns. The two warriors are copied into it, a
 * sequencer runs against a view that drops every text and hit mark, and the result is read back
 * from that view and from the store.
 */
#include "HeadlessMatch.h"

#include "BattleSequencer.h"
#include "UnpacedMatch.h"

#include <algorithm>

namespace pw {

namespace {

class QuietView : public UnpacedView {
public:
    void setMessage(const std::string&) override {}
    void appendMessage(const std::string&) override {}
    void showHitMark(const HitMark&, PlayerSlot) override {}
    void hideHitMark() override {}
    bool showsMessages() const override { return false; }
};

}  // namespace

HeadlessMatch::HeadlessMatch()
{
    store_.typeTable.build();
    store_.playerName = {"PLAYER1", "PLAYER2"};
}

MatchResult HeadlessMatch::play(const WarriorStatus& player1, const WarriorStatus& player2, RandomSource& random)
{
    // Each match overwrites both warriors, so hit points from the previous match never carry over.
    store_.status = {player1, player2};
    QuietView view;
    BattleSequencer sequencer(store_, random, view);
    playUnpaced(sequencer, view);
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
