#include "MessageBox.h"

#include "LineBreaking.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace pw {

namespace {

// What the icon and the margins take of the box's width.
constexpr int kMessageBoxIconRoom = 120;
// What the caption, the margins and the OK button take of its height.
constexpr int kMessageBoxButtonRoom = 150;

}  // namespace

void showMessageBox(const MessageBoxHandler& handler, QWidget* parent, const QString& text, const QString& title,
                    MessageIcon icon)
{
    const MessageBoxRequest request{parent, text, title, icon};
    if (handler) {
        handler(request);
        return;
    }
    QMessageBox box;
    prepareMessageBox(box, request);
    box.exec();
}

void prepareMessageBox(QMessageBox& box, const MessageBoxRequest& request)
{
    box.setIcon(request.icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information);
    box.setWindowTitle(request.title);
    box.setStandardButtons(QMessageBox::Ok);
    if (request.parent)
        box.setParent(request.parent, box.windowFlags());
    // A path may hold "<" or "&": the text is never read as markup.
    box.setTextFormat(Qt::PlainText);
    // A long name without blanks is broken into lines the box can show
    // whole, so its end (the extension) is never cut off. The box's text
    // column is at most about half the screen wide and never over 500 px.
    // A box never grows past the screen, where its OK button could not be
    // reached: a name too long for that is shortened in its middle.
    const QScreen* screen = request.parent ? request.parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int column = std::max(std::min(available.width() / 2, 500) - kMessageBoxIconRoom, 100);
    const int lines = std::max(1, (available.height() - kMessageBoxButtonRoom) / QFontMetrics(box.font()).lineSpacing());
    box.setText(fitLongText(messageBoxLines(request.text), box.font(), column, lines));
}

QString messageBoxLines(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

}  // namespace pw
