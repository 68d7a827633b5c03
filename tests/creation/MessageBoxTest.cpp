// The real message box: a long name without blanks is shown whole.

#include "CreationTestSupport.h"

#include "LineBreaking.h"

#include <QFontMetrics>
#include <QLabel>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace pw::test {
namespace {

// The widest line of text when a box of the given width wraps it at word
// boundaries, as a message box's label does: wider than the box means cut off.
int widestWrappedLine(const QString& text, const QFont& font, int width)
{
    // Each '\n'-separated paragraph gets its own layout, so the result is the maximum over every
    // wrapped line of every paragraph; an empty text gives 0.
    qreal widest = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        // A run with no break opportunity wider than the width still lands on one line, and that
        // line's natural width then exceeds the width; this is the overflow the tests look for.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    // Rounded up so that a fractional overflow still fails: 200.3 against a width of 200 becomes
    // 201.
    return static_cast<int>(std::ceil(widest));
}

TEST(LineBreaking, LongNamesAreCutToFitAndNothingIsLost)
{
    const QFont font = QApplication::font();
    // Twenty advances of 'x' is far narrower than 120 'a's, so the long name cannot fit on one
    // line unbroken.
    const int width = 20 * QFontMetrics(font).horizontalAdvance(QLatin1Char('x'));
    const QString longName = QStringLiteral("/pictures/") + QString(120, QLatin1Char('a')) + QStringLiteral(".jpeg");
    struct Case { QString text; bool changes; };
    // `changes` says whether breakLongWords must alter the text; cases that wrap on their own must
    // come back unchanged.
    for (const Case& c : {Case{QStringLiteral("short line"), false},
                          Case{QStringLiteral("a few words that wrap by themselves at the blanks"), false},
                          Case{QStringLiteral("/a/path/of/short/folder/names/that/breaks/after/each/slash.png"), false},
                          Case{QString(60, QChar(0x3042)), false},  // kana may break anywhere already
                          Case{longName, true},
                          Case{longName + QStringLiteral("から変換されたステータス\nレベル：7"), true}}) {
        SCOPED_TRACE(c.text.toStdString());
        const QString broken = breakLongWords(c.text, QFontMetrics(font), width);
        // The text differs exactly when a change is expected, so a case that needs no break must
        // not get one.
        EXPECT_EQ(broken != c.text, c.changes);
        EXPECT_LE(widestWrappedLine(broken, font, width), width);
        // Copies, because QString::remove works in place; with every '\n' stripped from both,
        // equality shows that breaking only inserted line breaks and dropped nothing, even where
        // the input already held one.
        QString joined = broken;
        QString original = c.text;
        EXPECT_EQ(joined.remove(QLatin1Char('\n')), original.remove(QLatin1Char('\n')));
    }
    // Without it the long name would be cut off.
    EXPECT_GT(widestWrappedLine(longName, font, width), width);
}

TEST(RealMessageBox, ALongNameIsShownWholeExtensionIncluded)
{
    // 250 'w's make a name far wider than any box or screen can show on one line.
    const QString name = QStringLiteral("/tmp/") + QString(250, QLatin1Char('w')) + QStringLiteral(".bmp");
    for (const QString& text :
         {name + QStringLiteral("\rこのファイルは画像として読み込めません。\rファイルが見つかりません。"),
          name + QStringLiteral("から変換されたステータス\r\rタイプ：聖騎士タイプ\rレベル：7")}) {
        QMessageBox box;
        prepareMessageBox(box, MessageBoxRequest{nullptr, text, QStringLiteral("エラー"), MessageIcon::Exclamation});
        box.show();
        // Processing events lets the shown box finish its layout, so the label's contentsRect is
        // its final size.
        QApplication::processEvents();
        // "qt_msgbox_label" is the object name QMessageBox gives its text label.
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(widestWrappedLine(label->text(), label->font(), label->contentsRect().width()),
                  label->contentsRect().width());
        // "w.bmp" passes only if the extension still follows the name's last 'w', so the end was
        // neither cut nor elided.
        EXPECT_TRUE(label->text().contains(QStringLiteral("w.bmp")));
        box.hide();
    }
}

TEST(LineBreaking, TextTooTallIsShortenedInTheMiddleOfItsLongestParagraph)
{
    const QFont font = QApplication::font();
    const int width = 60 * QFontMetrics(font).horizontalAdvance(QLatin1Char('x'));
    const QString start = QStringLiteral("/home/player/pictures/start-");
    const QString end = QStringLiteral("-end.bmp");
    // Five thousand 'w's is far more than `maxLines` lines of 60 'x' widths can hold, so the name
    // must be shortened.
    const QString name = start + QString(5000, QLatin1Char('w')) + end;
    const QString reason = QStringLiteral("このファイルは画像として読み込めません。");
    // The lines the fitted text takes: all that are allowed, as the name is
    // shortened no more than needed, or, where even one line of the name is
    // too much, that line and the rest whole.
    struct Case { QString text; int maxLines; int lines; };
    // In the third case both reasons stay whole and the name takes one line, so the result is 1 +
    // 1 + 1 = 3 lines although only 2 are allowed.
    for (const Case& c : {Case{name + QLatin1Char('\n') + reason, 12, 12}, Case{reason + QLatin1Char('\n') + name, 4, 4},
                          Case{name + QStringLiteral("\n") + reason + QLatin1Char('\n') + reason, 2, 3}}) {
        SCOPED_TRACE(c.maxLines);
        const QString fitted = fitLongText(c.text, font, width, c.maxLines);
        QStringList paragraphs = fitted.split(QLatin1Char('\n'));
        // The reason is whole; the name keeps its start and its end.
        ASSERT_TRUE(paragraphs.contains(reason));
        // With the whole reasons removed, joining the rest with nothing rebuilds the shortened
        // name from the lines it was broken into.
        paragraphs.removeAll(reason);
        const QString shortened = paragraphs.join(QString());
        EXPECT_TRUE(shortened.startsWith(start)) << shortened.toStdString();
        EXPECT_TRUE(shortened.endsWith(QStringLiteral("w") + end)) << shortened.toStdString();
        // U+2026 is the ellipsis that marks where the middle was cut out.
        EXPECT_TRUE(shortened.contains(QChar(0x2026)));
        EXPECT_EQ(wrappedLineCount(fitted, font, width), c.lines);
        EXPECT_LE(widestWrappedLine(fitted, font, width), width);
    }
    // What fits is only broken, as before.
    const QString shortName = QStringLiteral("/tmp/") + QString(100, QLatin1Char('w')) + QStringLiteral(".bmp");
    // A name of 100 'w's fits within 10 lines, so fitting it must give exactly what breaking alone
    // gives.
    EXPECT_EQ(fitLongText(shortName, font, width, 10), breakLongWords(shortName, QFontMetrics(font), width));
}

TEST(RealMessageBox, AVeryLongNameNeverMakesTheBoxTallerThanTheScreen)
{
    const QString start = QStringLiteral("/tmp/start-of-a-typed-name-");
    const QString end = QStringLiteral("-its-end.bmp");
    const QString name = start + QString(5000, QLatin1Char('w')) + end;
    QMessageBox box;
    prepareMessageBox(box, MessageBoxRequest{nullptr,
                                             name + QStringLiteral("\rこのファイルは画像として読み込めません。\r"
                                                                   "ファイルが見つかりません。"),
                                             QStringLiteral("エラー"), MessageIcon::Exclamation});
    box.show();
    QApplication::processEvents();
    // The available geometry leaves out areas the window manager reserves, so this is the room the
    // box really has.
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().height(), screen.height());
    const QAbstractButton* ok = box.button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    // The OK button's rectangle in global coordinates must lie inside that room, so the user can
    // still reach and press it.
    EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())))
        << "OK at " << ok->mapToGlobal(QPoint(0, 0)).y() << " on a screen " << screen.height() << " high";
    // With newlines stripped, the shown text must keep the name's start plus at least one 'w', and
    // its end must run on into both reasons, whole.
    const QString shown = box.text().remove(QLatin1Char('\n'));
    EXPECT_TRUE(shown.startsWith(start + QLatin1Char('w')));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("w") + end + QStringLiteral("このファイルは画像として読み込めません。"
                                                                         "ファイルが見つかりません。")));
    box.hide();
}

}  // namespace
}  // namespace pw::test
