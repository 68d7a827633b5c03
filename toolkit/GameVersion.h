#pragma once
// The game's version as its windows show it in their captions and on the
// creation window ("るみなすてら Ver0.77 戦士作成モード"), and as
// --version prints it: the one number the build gives the project.

#include <QString>

namespace pw {

QString gameVersion();

}  // namespace pw
