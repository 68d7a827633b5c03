/*
 * Works out where a top-level window's outer frame goes: centred on an area, then pushed back
 * inside the screen's available area. placeCentred picks the area (the opener's frame or the
 * screen) and moves the window. frameMarginsOf supplies the frame size that callers add to a
 * client size before asking.
 */
#include "ScreenPlacement.h"

#include "GameWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace pw {

QPoint centredOnScreen(const QRect& area, const QSize& frameSize, const QRect& available)
{
    // QRect::center() rounds down because right() is left+width-1, so the +1 restores exact
    // centring: area x 0 wide 800 gives centre 399, and 399 - 400/2 + 1 = 200 puts a 400-wide
    // frame at 200..599.
    QPoint at(area.center().x() - frameSize.width() / 2 + 1, area.center().y() - frameSize.height() / 2 + 1);
    if (available.isEmpty())
        return at;
    // First the far edges, then the near ones, so a window too big for the
    // screen keeps its top-left corner in view.
    at.setX(std::max(std::min(at.x(), available.x() + available.width() - frameSize.width()), available.x()));
    // Example: an 800-wide screen and a 1000-wide frame give min(at, -200), then max(-200, 0) = 0,
    // so the left edge wins.
    at.setY(std::max(std::min(at.y(), available.y() + available.height() - frameSize.height()), available.y()));
    return at;
}

QMargins frameMarginsOf(const QWidget* window)
{
    if (window && window->isVisible()) {
        const QRect frame = window->frameGeometry();
        const QRect client = window->geometry();
        // The right and bottom margins subtract inclusive right()/bottom() coordinates, which
        // still gives the border widths because both rectangles are inclusive alike.
        const QMargins real(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                            frame.bottom() - client.bottom());
        // All-zero margins mean the window manager has not framed the window yet, so the fallback
        // is used.
        if (!real.isNull())
            return real;
    }
    return {kFrameBorder, kFrameBorder + kCaptionHeight, kFrameBorder, kFrameBorder};
}

void placeCentred(QWidget* window, const QWidget* opener, const QSize& frameSize)
{
    const QWidget* openerWindow = opener ? opener->window() : nullptr;
    QScreen* screen = openerWindow ? openerWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // A hidden opener's geometry is not reliable, so the window centres on the screen instead.
    const QRect area = openerWindow && openerWindow->isVisible() ? openerWindow->frameGeometry() : available;
    // move() places the outer frame of a top-level window.
    window->move(centredOnScreen(area, frameSize, available));
}

}  // namespace pw
