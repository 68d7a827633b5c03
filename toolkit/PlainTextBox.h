#pragma once
// A multi-line text box that takes pasted and dropped text as plain text and
// ignores anything else. Qt 6.4's own paste reads the first format of the
// clipboard data without looking whether there is one, so a middle click,
// Ctrl+V or Shift+Insert while nothing holds the X selection or clipboard
// crashed the program; here such a paste simply does nothing.
//
// Alt (or Meta) with a letter is a window's access key, never typing: once
// the button of an access key is hidden, the key reaches the focused box and
// Qt would type its letter.
//
// The box holds at most kMaxLength characters of the player's: a paste or a
// drop that would pass it is cut to fit, and typing past it types nothing.
// Qt 6.4 lays out a line without blanks in a time that grows with the square
// of its length: four pastes of 200 KB on one line held the window for 1, 4,
// 9 and 16 seconds. At this length a paste, and each new message of the
// match after it, takes a few tens of milliseconds.

#include <QPlainTextEdit>

namespace pw {

class PlainTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlainTextBox(QWidget* parent = nullptr);

    // As many as a one-line text box takes by default.
    static constexpr int kMaxLength = 32767;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // How many more characters fit, the selection (which the next input
    // replaces) counted as free.
    int room() const;
};

}  // namespace pw
