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
    creation_ = new Form1(store_, CreationHooks{[this](const ChosenReadings& readings) { openBattle(readings); },
                                                options_.system, options_.messageBox, options_.readPicture});
    creation_->show();
    return creation_;
}

void GameRound::openBattle(const ChosenReadings& readings)
{
    // The creation window has closed and deletes itself once its handler
    // has returned. The battle shows the pictures as the players saw them
    // chosen, even if a file has changed since.
    std::array<QImage, 2> pictures;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (readings[i])
            pictures[i] = readings[i]->preview;
    battle_ = new Form3(store_, options_.random,
                        BattleHooks{options_.music, options_.system, [this] { showCreationWindow(); }}, pictures);
    battle_->show();
}

}  // namespace pw
