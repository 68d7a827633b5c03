#include "GameLook.h"

#include "ColourSample.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

#include <array>

namespace pw {

QColor paletteColour(int number)
{
    static constexpr std::array<QRgb, 16> kConsole = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    if (number < 0 || number >= static_cast<int>(kConsole.size()))
        return QColor(0, 0, 0);
    return QColor(kConsole[static_cast<std::size_t>(number)]);
}

namespace {

// The window font: the fixed-pitch Gothic first, whose digits are half as wide
// as a kana, like the classic Japanese UI fonts the layout was drawn for (the
// proportional one has wide digits that a 60-pixel hit-point counter clips).
QString firstInstalledJapaneseFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const char* candidate : {kJapaneseGothic, kJapaneseProportionalGothic}) {
        if (families.contains(QString::fromUtf8(candidate), Qt::CaseInsensitive))
            return QString::fromUtf8(candidate);
    }
    return {};
}

}  // namespace

void registerFontSubstitutions()
{
    // fontconfig does not know the Windows name of the proportional Gothic
    // font and would answer a Latin font, so the game names its stand-ins.
    const QStringList standIns = {QString::fromUtf8(kJapaneseProportionalGothic), QString::fromUtf8(kJapaneseGothic)};
    for (const char* name : {kHitMarkFontFamily, "MS PGothic"}) {
        const QString family = QString::fromUtf8(name);
        if (QFont::substitutes(family) != standIns) {
            QFont::removeSubstitutions(family);
            QFont::insertSubstitutions(family, standIns);
        }
    }
}

void applyGameLook(QApplication& app)
{
    QPalette palette = app.palette();
    const Rgb bg = kWindowBackground;
    palette.setColor(QPalette::Window, QColor(static_cast<int>(bg & 0xff), static_cast<int>((bg >> 8) & 0xff),
                                              static_cast<int>((bg >> 16) & 0xff)));
    app.setPalette(palette);

    registerFontSubstitutions();
    const QString family = firstInstalledJapaneseFamily();
    if (!family.isEmpty()) {
        QFont uiFont(family);
        uiFont.setPointSize(kDefaultUiPointSize);
        app.setFont(uiFont);
    }
}

QFont gameFont(const QString& family, int pointSize)
{
    registerFontSubstitutions();
    QFont f(family);
    f.setPointSize(std::max(1, pointSize));
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    return f;
}

}  // namespace pw
