#pragma once
// A label with a transparent background that, while auto-sizing is on, takes
// the size of its text every time the text or the font changes; with
// auto-sizing off it keeps the geometry it is given (alignment decides where
// the text sits).

#include <QColor>
#include <QLabel>

namespace pw {

class AutoSizeLabel : public QLabel {
    Q_OBJECT
public:
    explicit AutoSizeLabel(QWidget* parent = nullptr);

    void setAutoSize(bool on);

    void setCaption(const QString& caption);      // the text; resizes when auto-sizing
    void setPointSize(int pointSize);             // keeps the family; resizes when auto-sizing
    void setLabelFont(const QFont& font);         // resizes when auto-sizing
    void setColour(const QColor& colour);         // text colour
    QColor colour() const;

private:
    void fitToText();
    bool autoSize_ = true;
};

}  // namespace pw
