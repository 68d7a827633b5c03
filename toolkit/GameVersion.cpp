/*
 * Turns the build's PW_GAME_VERSION macro into the shown text.
 */
#include "GameVersion.h"

namespace pw {

QString gameVersion()
{
    return QStringLiteral(PW_GAME_VERSION);
}

}  // namespace pw
