/*
 * Wraps QLabel so that each change of text or font ends in fitToText, which resizes the label to
 * its size hint while autoSize_ is set. Turning auto-sizing back on refits the label at once.
 */
#include "AutoSizeLabel.h"

namespace pw {

AutoSizeLabel::AutoSizeLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);  // transparent: the window shows through
    setMargin(0);
    setContentsMargins(0, 0, 0, 0);
}

void AutoSizeLabel::setAutoSize(bool on)
{
    autoSize_ = on;
    fitToText();
}

void AutoSizeLabel::setCaption(const QString& caption)
{
    setText(caption);
    fitToText();
}

void AutoSizeLabel::setPointSize(int pointSize)
{
    QFont f = font();
    // The size is raised to at least 1, since Qt ignores a point size of zero or less.
    f.setPointSize(std::max(1, pointSize));
    setLabelFont(f);
}

void AutoSizeLabel::setLabelFont(const QFont& f)
{
    setFont(f);
    fitToText();
}

void AutoSizeLabel::setColour(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

QColor AutoSizeLabel::colour() const
{
    return palette().color(QPalette::WindowText);
}

void AutoSizeLabel::fitToText()
{
    if (autoSize_)
        resize(sizeHint());
}

}  // namespace pw
