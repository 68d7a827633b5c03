#include "LineBreaking.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <vector>

namespace pw {

namespace {

// Positions in text where a line may end, from start to the end of text.
std::vector<qsizetype> boundaries(const QString& text, QTextBoundaryFinder::BoundaryType type)
{
    std::vector<qsizetype> found;
    QTextBoundaryFinder finder(type, text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        found.push_back(at);
    return found;
}

// One run without break opportunities, cut into pieces that fit.
QString breakRun(const QString& run, const QFontMetrics& metrics, int maxWidth)
{
    const auto fits = [&](qsizetype from, qsizetype to) {
        return metrics.horizontalAdvance(run.mid(from, to - from)) <= maxWidth;
    };
    if (fits(0, run.size()))
        return run;
    const std::vector<qsizetype> graphemes = boundaries(run, QTextBoundaryFinder::Grapheme);
    QString out;
    qsizetype start = 0;
    while (!fits(start, run.size())) {
        // The longest piece from start that fits; a single character wider
        // than the box stands alone.
        qsizetype fit = start;
        for (qsizetype end : graphemes) {
            if (end <= start)
                continue;
            if (fit > start && !fits(start, end))
                break;
            fit = end;
        }
        out += run.mid(start, fit - start) + QLatin1Char('\n');
        start = fit;
    }
    out += run.mid(start);
    return out;
}

}  // namespace

QString breakLongWords(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    QString out;
    qsizetype start = 0;
    for (qsizetype end : boundaries(text, QTextBoundaryFinder::Line)) {
        out += breakRun(text.mid(start, end - start), metrics, maxWidth);
        start = end;
    }
    out += text.mid(start);
    return out;
}

}  // namespace pw
