// The real message box: a long name without blanks is shown whole.

#include "CreationTestSupport.h"

#include "LineBreaking.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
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
    qreal widest = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return static_cast<int>(std::ceil(widest));
}

TEST(LineBreaking, LongNamesAreCutToFitAndNothingIsLost)
{
    const QFont font = QApplication::font();
    const int width = 20 * QFontMetrics(font).horizontalAdvance(QLatin1Char('x'));
    const QString longName = QStringLiteral("/pictures/") + QString(120, QLatin1Char('a')) + QStringLiteral(".jpeg");
    struct Case { QString text; bool changes; };
    for (const Case& c : {Case{QStringLiteral("short line"), false},
                          Case{QStringLiteral("a few words that wrap by themselves at the blanks"), false},
                          Case{QStringLiteral("/a/path/of/short/folder/names/that/breaks/after/each/slash.png"), false},
                          Case{QString(60, QChar(0x3042)), false},  // kana may break anywhere already
                          Case{longName, true},
                          Case{longName + QStringLiteral("から変換されたステータス\nレベル：7"), true}}) {
        SCOPED_TRACE(c.text.toStdString());
        const QString broken = breakLongWords(c.text, QFontMetrics(font), width);
        EXPECT_EQ(broken != c.text, c.changes);
        EXPECT_LE(widestWrappedLine(broken, font, width), width);
        QString joined = broken;
        QString original = c.text;
        EXPECT_EQ(joined.remove(QLatin1Char('\n')), original.remove(QLatin1Char('\n')));
    }
    // Without it the long name would be cut off.
    EXPECT_GT(widestWrappedLine(longName, font, width), width);
}

TEST(RealMessageBox, ALongNameIsShownWholeExtensionIncluded)
{
    const QString name = QStringLiteral("/tmp/") + QString(250, QLatin1Char('w')) + QStringLiteral(".bmp");
    for (const QString& text :
         {name + QStringLiteral("\rこのファイルは画像として読み込めません。\rファイルが見つかりません。"),
          name + QStringLiteral("から変換されたステータス\r\rタイプ：聖騎士タイプ\rレベル：7")}) {
        QMessageBox box;
        prepareMessageBox(box, MessageBoxRequest{nullptr, text, QStringLiteral("エラー"), MessageIcon::Exclamation});
        box.show();
        QApplication::processEvents();
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(widestWrappedLine(label->text(), label->font(), label->contentsRect().width()),
                  label->contentsRect().width());
        EXPECT_TRUE(label->text().contains(QStringLiteral("w.bmp")));
        box.hide();
    }
}

}  // namespace
}  // namespace pw::test
