/*
 * Links the windows into a cycle: a started match opens a battle window on its store, and each
 * finished match opens a fresh creation window.
 */
#include "GameLoop.h"

#include "Form1.h"

namespace pw {

void installGameLoop(GameStore& store, GameLoopOptions options)
{
    Form1::setBattleOpener([options](GameStore& matchStore) {
        auto* battle = new Form3(matchStore, options.random, options.music);
        battle->show();
    });
    // Captures the store by reference, so it must outlive every battle window.
    Form3::setAfterMatchHandler([&store] { showCreationWindow(store); });
}

Form1* showCreationWindow(GameStore& store)
{
    auto* window = new Form1(store);
    window->show();
    return window;
}

}  // namespace pw
