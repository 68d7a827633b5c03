/*
 * Fits long text into fixed-width message boxes. boundaries() lists break or grapheme positions;
 * breakRun() cuts one unbreakable run at grapheme boundaries; breakLongWords() passes each run
 * between line-break opportunities through breakRun(); wrappedLineCount() measures the result as a
 * word-wrapping label would. fitLongText() uses all of them and binary-searches how many graphemes
 * of its tallest paragraph to keep around a middle "…".
 */
#include "LineBreaking.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <numeric>
#include <vector>

namespace pw {

namespace {

// Positions in text where a line may end, from start to the end of text.
std::vector<qsizetype> boundaries(const QString& text, QTextBoundaryFinder::BoundaryType type)
{
    std::vector<qsizetype> found;
    QTextBoundaryFinder finder(type, text);
    // The finder starts at 0, so 0 is never listed; the last entry is the end of the text.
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
    // Each pass takes at least one grapheme, so the loop always ends. With room for two
    // characters, "abcdef" gives "ab", "cd", then "ef" fits and the loop stops.
    while (!fits(start, run.size())) {
        // The longest piece from start that fits; a single character wider
        // than the box stands alone.
        qsizetype fit = start;
        for (qsizetype end : graphemes) {
            if (end <= start)
                continue;
            // The first grapheme after start is taken even when it alone is too wide.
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
    // A run is the text up to the next opportunity, trailing blanks included, so those blanks are
    // measured too.
    for (qsizetype end : boundaries(text, QTextBoundaryFinder::Line)) {
        out += breakRun(text.mid(start, end - start), metrics, maxWidth);
        start = end;
    }
    // Keeps any text after the last boundary.
    out += text.mid(start);
    return out;
}

int wrappedLineCount(const QString& text, const QFont& font, int maxWidth)
{
    int lines = 0;
    // Each "\n" starts a paragraph laid out on its own.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int inParagraph = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(maxWidth);
            ++inParagraph;
        }
        layout.endLayout();
        // An empty paragraph still takes a line, so "a\n\nb" counts 3.
        lines += std::max(inParagraph, 1);
    }
    return lines;
}

namespace {

// The paragraph with only `kept` of its graphemes: the first half of them,
// "…", the last half.
QString shortenedInMiddle(const QString& paragraph, const std::vector<qsizetype>& graphemeEnds, std::size_t kept)
{
    const std::size_t count = graphemeEnds.size();
    // The head gets the odd grapheme: kept 5 gives head 3 and tail 2, and with 10 graphemes
    // tailStart is the end of the 8th.
    const std::size_t head = (kept + 1) / 2;
    const std::size_t tail = kept - head;
    const qsizetype headEnd = head == 0 ? 0 : graphemeEnds[head - 1];
    const qsizetype tailStart = tail == 0 ? paragraph.size() : graphemeEnds[count - tail - 1];
    return paragraph.left(headEnd) + QChar(0x2026) + paragraph.mid(tailStart);
}

}  // namespace

QString fitLongText(const QString& text, const QFont& font, int maxWidth, int maxLines)
{
    const QFontMetrics metrics(font);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    std::vector<QString> broken;
    std::vector<int> lines;
    for (const QString& paragraph : paragraphs) {
        broken.push_back(breakLongWords(paragraph, metrics, maxWidth));
        lines.push_back(wrappedLineCount(broken.back(), font, maxWidth));
    }
    const int total = std::accumulate(lines.begin(), lines.end(), 0);
    const auto tallest = std::max_element(lines.begin(), lines.end());
    // Only a paragraph already wrapping onto several lines is shortened.
    if (total > maxLines && tallest != lines.end() && *tallest > 1) {
        const std::size_t i = static_cast<std::size_t>(tallest - lines.begin());
        // Lines {1, 5, 1} with maxLines 4 are 3 too many, so the tallest may keep 2. When the
        // excess is larger, it keeps 1 and the total can still pass maxLines.
        const int allowed = std::max(1, *tallest - (total - maxLines));
        // The most graphemes that still fit in the lines allowed (fewer
        // graphemes never take more lines); none at all is "…" alone.
        const QString& paragraph = paragraphs[static_cast<qsizetype>(i)];
        std::vector<qsizetype> graphemeEnds = boundaries(paragraph, QTextBoundaryFinder::Grapheme);
        if (!graphemeEnds.empty() && graphemeEnds.back() != paragraph.size())
            graphemeEnds.push_back(paragraph.size());
        // At most all graphemes but one are kept, since keeping all would only add "…".
        std::size_t low = 0, high = graphemeEnds.empty() ? 0 : graphemeEnds.size() - 1;
        QString best = shortenedInMiddle(paragraph, graphemeEnds, 0);
        while (low < high) {
            // Rounding the midpoint up keeps kept above low, so low = kept always moves on.
            const std::size_t kept = low + (high - low + 1) / 2;
            const QString candidate =
                breakLongWords(shortenedInMiddle(paragraph, graphemeEnds, kept), metrics, maxWidth);
            if (wrappedLineCount(candidate, font, maxWidth) <= allowed) {
                best = candidate;
                low = kept;
            } else {
                high = kept - 1;
            }
        }
        // The shortened paragraph comes from the original, not the already broken one.
        broken[i] = best;
    }
    QString out;
    for (std::size_t i = 0; i < broken.size(); ++i)
        out += (i == 0 ? QString() : QStringLiteral("\n")) + broken[i];
    return out;
}

}  // namespace pw
