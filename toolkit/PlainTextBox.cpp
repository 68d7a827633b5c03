/*
 * Wraps QPlainTextEdit so pastes and drops take only text, cut to room(). Keys with Alt or Meta go
 * to the window. Typing keys do nothing once the box is full.
 */
#include "PlainTextBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

#include <algorithm>

namespace pw {

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

int PlainTextBox::room() const
{
    // For example, with 32767 held and 5 selected, room is 5.
    const int held = document()->characterCount() - 1;  // without the closing paragraph mark
    return kMaxLength - held + int(textCursor().selectedText().size());
}

void PlainTextBox::insertFromMimeData(const QMimeData* source)
{
    if (!canInsertFromMimeData(source) || isReadOnly())
        return;
    QString text = source->text();
    // Text set by code can pass the limit and make room negative.
    const int fits = std::max(0, room());
    if (text.size() > fits) {
        text.truncate(fits);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);  // never half a character
    }
    if (!text.isEmpty())
        insertPlainText(text);
}

void PlainTextBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if ((event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && !text.isEmpty()) {
        event->ignore();
        return;
    }
    // Only these count as typing, so arrows and Backspace still work in a full box.
    const bool types = !text.isEmpty()
                       && (text.front().isPrint() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                           || event->key() == Qt::Key_Tab);
    if (types && room() < int(text.size()) && !isReadOnly()) {
        event->accept();  // full: the key types nothing
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace pw
