/*
 * Clears both chosen picture paths and serves the one process-wide store.
 */
#include "GameStore.h"

namespace pw {

void GameStore::clearPictures()
{
    picturePath[0].clear();
    picturePath[1].clear();
}

GameStore& gameStore()
{
    static GameStore store;
    return store;
}

}  // namespace pw
