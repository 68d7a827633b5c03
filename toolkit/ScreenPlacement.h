#pragma once
// Where a window goes when it is first shown: centred on the screen or on
// the window that opened it, then moved so it stays on the screen. A large
// scale factor (QT_SCALE_FACTOR=2 on an 800 × 600 screen) makes a window
// bigger than the screen; its caption then stays on screen, so it can still
// be moved and closed.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace pw {

// The top-left corner of a window frame of frameSize centred on area, moved
// into available: wholly inside it when it fits, else with its top-left
// corner (the start of the caption) at available's top-left in the direction
// that does not fit.
QPoint centredOnScreen(const QRect& area, const QSize& frameSize, const QRect& available);

// The frame the window manager draws around a shown top-level window; for a
// window not on screen yet, the classic dialog frame (a kFrameBorder border
// and a kCaptionHeight caption, see GameWindow.h).
QMargins frameMarginsOf(const QWidget* window);

// Moves a top-level window that is about to be shown so that its frame of
// frameSize is centred on its opener's frame (when the opener is shown) or
// on the screen, and stays on the screen as above.
void placeCentred(QWidget* window, const QWidget* opener, const QSize& frameSize);

}  // namespace pw
