// Writes the match music to the path given (the game's copy lives in
// music/F_Wind.mid):  compose-battle-theme music/F_Wind.mid
#include "BattleTheme.h"
#include "MidiWriter.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.mid\n", argv[0]);
        return 2;
    }
    try {
        if (!pw::midi::writeFile(argv[1], pw::midi::composeBattleTheme())) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "composing failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
