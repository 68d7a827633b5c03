#pragma once
// The game's icon, drawn in code: a framed landscape picture with two crossed
// swords over it. The same drawing gives the window icon and the PNG files
// that the desktop entry uses.

#include <QIcon>
#include <QImage>

namespace pw {

QImage drawGameIcon(int size);
QIcon gameIcon();

}  // namespace pw
