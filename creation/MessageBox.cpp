#include "MessageBox.h"

#include <QMessageBox>

#include <utility>

namespace pw {

namespace {

void realMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information,
                    request.title, messageBoxLines(request.text), QMessageBox::Ok, request.parent);
    // A path may hold "<" or "&": the text is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

MessageBoxHandler& currentHandler()
{
    static MessageBoxHandler handler = realMessageBox;
    return handler;
}

}  // namespace

void showMessageBox(QWidget* parent, const QString& text, const QString& title, MessageIcon icon)
{
    // Copied first, so a handler that replaces itself cannot pull the rug.
    const MessageBoxHandler handler = currentHandler();
    handler(MessageBoxRequest{parent, text, title, icon});
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler previous = std::exchange(currentHandler(), handler ? std::move(handler) : realMessageBox);
    return previous;
}

QString messageBoxLines(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

}  // namespace pw
