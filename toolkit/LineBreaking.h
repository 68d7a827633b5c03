#pragma once
// Long names in message boxes: a path of a few hundred characters without a
// blank is one "word" that a message box cannot wrap, so its end (the
// extension) would be cut off at the box's edge.

#include <QString>

class QFont;
class QFontMetrics;

namespace pw {

// The text with every run that has no line-break opportunity and is wider
// than maxWidth pixels broken by "\n" into pieces of at most maxWidth,
// between two characters. A path may already break after each "/", so only
// a name too long for a line is cut. Nothing is left out and nothing else
// changes.
QString breakLongWords(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The text broken as breakLongWords does, and no taller than maxLines lines
// when wrapped at maxWidth pixels: when it is taller, the paragraph (a line
// of text, ended by "\n") that takes the most lines, a long name, is
// shortened in its middle, where "…" then stands, keeping its start and its
// end (the start of its folders, its file name and extension), just enough
// to fit, though never below one line. The other paragraphs stay whole.
QString fitLongText(const QString& text, const QFont& font, int maxWidth, int maxLines);

// How many lines the text takes when wrapped at word boundaries at maxWidth
// pixels, as a word-wrapping label lays it out ("\n" starts a new line).
int wrappedLineCount(const QString& text, const QFont& font, int maxWidth);

}  // namespace pw
