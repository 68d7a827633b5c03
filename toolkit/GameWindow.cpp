#include "GameWindow.h"

#include "GameLook.h"
#include "ScreenPlacement.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

namespace pw {

QSize clientSizeForOuter(int outerWidth, int outerHeight)
{
    return {std::max(1, outerWidth - 2 * kFrameBorder), std::max(1, outerHeight - 2 * kFrameBorder - kCaptionHeight)};
}

GameWindow::GameWindow(int outerWidth, int outerHeight, QWidget* parent)
    : QWidget(parent,
              // A tool window keeps out of the task bar; the hints give it a
              // caption with a close button only and a frame that cannot be
              // resized.
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setOuterSize(outerWidth, outerHeight);
}

void GameWindow::setOuterSize(int outerWidth, int outerHeight)
{
    outer_ = QSize(outerWidth, outerHeight);
    setFixedSize(clientSizeForOuter(outerWidth, outerHeight));
}

void GameWindow::PrintAt(int x, int y, const QString& text, int pointSize, int paletteColourNumber)
{
    printed_.push_back(PrintedText{x, y, text, pointSize, paletteColourNumber});
    update();
}

void GameWindow::clearPrinted()
{
    printed_.clear();
    update();
}

void GameWindow::paintEvent(QPaintEvent*)
{
    // The background itself is filled by Qt in the palette's Window colour;
    // the printed texts go on top of it and under every child control.
    QPainter painter(this);
    for (const PrintedText& t : printed_) {
        QFont f = font();
        f.setPointSize(std::max(1, t.pointSize));
        painter.setFont(f);
        painter.setPen(paletteColour(t.paletteColour));
        const QFontMetrics metrics(f, this);
        painter.drawText(t.x, t.y + metrics.ascent(), t.text);
    }
}

void GameWindow::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
    emit closed();
}

void GameWindow::setVisible(bool visible)
{
    if (visible && !placed_ && isWindow()) {
        placed_ = true;
        placeInCentre();
    }
    QWidget::setVisible(visible);
}

void GameWindow::placeInCentre()
{
    placeCentred(this, parentWidget(), outer_);
}

void GameWindow::showModal()
{
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    QPointer<GameWindow> self(this);
    QEventLoop loop;
    connect(this, &GameWindow::closed, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
    if (self && deleteOnClose)
        deleteLater();
}

}  // namespace pw
