#pragma once
// The process-wide store through which the three windows hand data to one
// another: chosen pictures, player names, the two warriors of the match and
// where the picture chooser was last closed with OK.

#include "WarriorStatus.h"
#include "WarriorTypeTable.h"

#include <array>
#include <string>

namespace pw {

using PlayerSlot = int;  // 0 = player 1, 1 = player 2

struct GameStore {
    std::array<std::string, 2> picturePath;  // "" = no picture chosen
    std::array<std::string, 2> playerName;
    std::array<WarriorStatus, 2> status{};
    std::string selectedFile;  // result of the last chooser dialog, "" = cancelled
    std::string lastFolder;    // folder shown when the chooser last closed with OK
    std::string lastDrive;     // drive selected at that moment
    WarriorTypeTable typeTable;

    // End of a match: both players choose again.
    void clearPictures();
};

// The one store of the running game (the tests build their own).
GameStore& gameStore();

}  // namespace pw
