/*
 * Runs a match as a phase counter: phases 0-5 are player 1's attack and 6-11 are player 2's. Each
 * Step performs one phase and advances it, and phase 11 wraps to 0. A hit with damage starts the
 * view's drain at phase 4; FinishDrain then applies the damage and sets the phase to the
 * attacker's knock-out check, so hp changes only there. Messages go to the view only when it shows
 * them; the rest runs regardless.
 */
#include "BattleSequencer.h"

#include "TextCatalogue.h"

namespace pw {

BattleSequencer::BattleSequencer(GameStore& store, RandomSource& random, BattleView& view)
    : store_(store), view_(view), texts_(view.showsMessages()), dice_(store, random)
{
}

const std::string& BattleSequencer::name(PlayerSlot slot) const
{
    return store_.playerName[static_cast<std::size_t>(slot)];
}

WarriorStatus& BattleSequencer::warrior(PlayerSlot slot)
{
    return store_.status[static_cast<std::size_t>(slot)];
}

void BattleSequencer::Start()
{
    state_ = BattleState{};
    // The faster warrior opens; on equal agility player 1 does.
    state_.firstPhase = warrior(0).agility < warrior(1).agility ? 6 : 0;
    state_.phase = state_.firstPhase;
    state_.attacker = state_.phase / 6;
    if (!texts_)
        return;
    view_.setMessage(text(TextId::BattleReady));
    view_.appendMessage(kCrLf + text(TextId::BattleIsAutomatic));
    view_.appendMessage(kCrLf + text(TextId::FirstAttacker, {{"name", name(state_.firstPhase / 6)}}));
}

void BattleSequencer::Step()
{
    BattleState& s = state_;
    // a and d are taken before case 0 sets attacker; the attacker set at the end of the previous
    // Step already matches this phase.
    const int a = s.attacker;
    const int d = 1 - a;
    switch (s.phase % 6) {
    case 0:  // the attack begins
        s.attacker = s.phase / 6;
        // The turn counts up only when the opening player's attack begins, so one turn covers both
        // attacks.
        if (s.phase == s.firstPhase)
            ++s.turn;
        view_.beep();
        if (s.turn > kTurnLimit) {
            timeOut();
            return;  // the match is decided; the phase stays
        }
        if (texts_)
            view_.setMessage(
                text(TextId::TurnHeader, {{"turn", std::to_string(s.turn)}, {"name", name(s.attacker)}}) + kCrLf);
        break;
    case 1: {  // the attack
        const Roll special = dice_.specialRoll(a);
        s.roll = special.roll;
        if (special.success) {
            if (texts_)
                view_.appendMessage(text(TextId::SpecialAttack,
                                         {{"name", name(a)}, {"move", store_.typeTable.specialMoveName(warrior(a).type)}}));
            s.damage = dice_.specialDamage(a);
        } else {
            if (texts_)
                view_.appendMessage(text(TextId::NormalAttack, {{"name", name(a)}}));
            s.damage = dice_.normalDamage(a);
        }
        if (texts_)
            view_.showHitMark(dice_.hitMarkFor(a, special.success), d);
        break;
    }
    case 2: {  // the defender tries to evade
        if (texts_)
            view_.hideHitMark();
        const Roll evade = dice_.evades(d);
        s.roll = evade.roll;
        if (evade.success)
            s.damage = 0;
        if (texts_)
            view_.appendMessage(text(evade.success ? TextId::DefenderEvades : TextId::DefenderBraces, {{"name", name(d)}}));
        break;
    }
    case 3:  // the result
        if (!texts_)
            break;
        if (s.damage < 1)
            view_.appendMessage(text(TextId::AttackDodged, {{"name", name(d)}}));
        else
            view_.appendMessage(text(TextId::AttackHits, {{"name", name(d)}, {"damage", std::to_string(s.damage)}}));
        break;
    case 4:  // the damage runs down on screen
        // With no damage there is no drain, so the next Step goes straight to the knock-out check.
        if (s.damage > 0)
            view_.startDrain();
        break;
    case 5:  // knock-out check
        if (warrior(d).hp < 1) {
            view_.stopBattleTimers();
            declareWinner(a);
        }
        // Setting -1 before the increment below wraps phase 11 to 0.
        if (s.phase == 11)
            s.phase = -1;
        break;
    }
    ++s.phase;
    s.attacker = s.phase / 6;
}

void BattleSequencer::FinishDrain()
{
    const int a = state_.attacker;
    WarriorStatus& d = warrior(1 - a);
    // hp may go below zero here; the knock-out check tests hp < 1.
    d.hp = static_cast<std::int16_t>(d.hp - state_.damage);
    // Phase 5 or 11 is the current attacker's knock-out check, which the next Step performs.
    state_.phase = 5 + 6 * a;
}

void BattleSequencer::timeOut()
{
    view_.stopBattleTimers();
    // The higher remaining hp wins on time; equal hp goes to player 1.
    const PlayerSlot winner = warrior(0).hp >= warrior(1).hp ? 0 : 1;
    if (texts_) {
        view_.setMessage(text(TextId::TimeUp) + kCrLf + kCrLf);
        view_.appendMessage(text(TextId::WinnerByDecision, {{"name", name(winner)}}));
    }
    state_.gameOver = 1;
    // false marks a win by decision, where declareWinner passes true for a knock-out.
    view_.matchDecided(winner, false);
    view_.startEndOfMatchTimer();
}

void BattleSequencer::declareWinner(PlayerSlot winner)
{
    view_.beep();
    if (texts_) {
        view_.setMessage(text(TextId::LoserKnockedOut, {{"name", name(1 - winner)}}) + kCrLf + kCrLf);
        view_.appendMessage(text(TextId::WinnerByKnockOut, {{"name", name(winner)}}));
    }
    state_.gameOver = 1;
    view_.matchDecided(winner, true);
    view_.startEndOfMatchTimer();
}

}  // namespace pw
