#pragma once
// Every message box of the creation screen goes through here. A window made
// with a handler of its own hands the box to it instead, so the tests can
// read what a player would have been shown without a box blocking them.

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace pw {

enum class MessageIcon { Exclamation, Information };

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    QString text;   // a carriage return alone starts a new line
    QString title;
    MessageIcon icon = MessageIcon::Information;
};

using MessageBoxHandler = std::function<void(const MessageBoxRequest&)>;

// Shows a box with one OK button and waits until the player dismisses it;
// with a handler, hands the request to it instead.
void showMessageBox(const MessageBoxHandler& handler, QWidget* parent, const QString& text, const QString& title,
                    MessageIcon icon);

// The text as the box lays it out: CR LF and a lone CR each become a new line.
QString messageBoxLines(const QString& text);

// Sets up a real message box for a request, as showMessageBox shows it.
void prepareMessageBox(QMessageBox& box, const MessageBoxRequest& request);

}  // namespace pw
