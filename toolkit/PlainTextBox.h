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

#include <QPlainTextEdit>

namespace pw {

class PlainTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlainTextBox(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace pw
