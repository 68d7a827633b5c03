#include "PlainTextBox.h"

#include <QKeyEvent>
#include <QMimeData>

namespace pw {

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void PlainTextBox::insertFromMimeData(const QMimeData* source)
{
    if (!canInsertFromMimeData(source) || isReadOnly())
        return;
    const QString text = source->text();
    if (!text.isEmpty())
        insertPlainText(text);
}

void PlainTextBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && !event->text().isEmpty()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace pw
