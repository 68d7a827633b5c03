#include "GameRound.h"

#include <utility>

namespace pw {

GameRound::GameRound(GameStore& store, GameRoundOptions options) : store_(store), options_(std::move(options)) {}

GameRound::~GameRound()
{
    // Deleted without closing: no unload handler runs, nothing ends.
    delete creation_.data();
    delete battle_.data();
}

Form1* GameRound::showCreationWindow()
{
    creation_ = new Form1(store_, CreationHooks{[this] { openBattle(); }, options_.system, options_.messageBox});
    creation_->show();
    return creation_;
}

void GameRound::openBattle()
{
    // The creation window has closed and deletes itself once its handler
    // has returned.
    battle_ = new Form3(store_, options_.random,
                        BattleHooks{options_.music, options_.system, [this] { showCreationWindow(); }});
    battle_->show();
}

}  // namespace pw
