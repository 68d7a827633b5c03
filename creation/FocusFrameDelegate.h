#pragma once
// Draws the entries of the chooser's lists with a focus frame a player can
// see: while a list has the keyboard focus, its current entry (the one ↓, ↑
// and Space start from) gets a solid frame in the text colour. The style's
// own frame is a faint, translucent outline, shown only after a Tab, which
// leaves a player guessing where the keyboard is.

#include <QStyledItemDelegate>

namespace pw {

class FocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace pw
