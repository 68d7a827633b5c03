/*
 * Paints each entry with the style's own focus frame removed, then adds a solid one-pixel frame in
 * the text colour when the entry has focus.
 */
#include "FocusFrameDelegate.h"

#include <QPainter>

namespace pw {

void FocusFrameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem entry(option);
    entry.state &= ~QStyle::State_HasFocus;  // no faint frame from the style underneath
    QStyledItemDelegate::paint(painter, entry, index);
    // Tests the untouched option, since the copy's focus flag was cleared.
    if (!(option.state & QStyle::State_HasFocus))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(option.palette.color(QPalette::Active, QPalette::Text));
    pen.setWidth(1);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Shrunk by one so the right and bottom edges stay inside the entry.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

}  // namespace pw
