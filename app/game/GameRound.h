#pragma once
// The round of the game: the creation window opens the battle window when a
// match starts, and the battle window, 5 s after a decided match, hands back
// to a fresh creation window. Closing either window by hand ends the program.
// The round makes both windows and owns them: a window still open when the
// round ends goes with it, without ending anything.

#include "Form1.h"
#include "Form3.h"
#include "GameStore.h"

#include <QPointer>

namespace pw {

struct GameRoundOptions {
    RandomSource* random = nullptr;  // the battles' dice; nullptr = seeded from the clock
    BattleMusic music;               // empty = the game's own music
    SystemHooks system;              // empty = the real beep and end of the program
    MessageBoxHandler messageBox;    // empty = the real message boxes
    PictureReader readPicture;       // empty = the shared readings, on worker threads
};

class GameRound {
public:
    // The store (and options.random) must outlive the round.
    explicit GameRound(GameStore& store = gameStore(), GameRoundOptions options = {});
    ~GameRound();
    GameRound(const GameRound&) = delete;
    GameRound& operator=(const GameRound&) = delete;

    // Loads a fresh creation window (no pictures chosen) and shows it.
    Form1* showCreationWindow();

    // The windows of the round while they are open; nullptr otherwise.
    Form1* creationWindow() const { return creation_; }
    Form3* battleWindow() const { return battle_; }

private:
    void openBattle(const ChosenReadings& readings);

    GameStore& store_;
    GameRoundOptions options_;
    QPointer<Form1> creation_;
    QPointer<Form3> battle_;
};

}  // namespace pw
