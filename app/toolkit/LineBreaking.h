#pragma once
// Long names in message boxes: a path of a few hundred characters without a
// blank is one "word" that a message box cannot wrap, so its end (the
// extension) would be cut off at the box's edge.

#include <QString>

class QFontMetrics;

namespace pw {

// The text with every run that has no line-break opportunity and is wider
// than maxWidth pixels broken by "\n" into pieces of at most maxWidth,
// between two characters. A path may already break after each "/", so only
// a name too long for a line is cut. Nothing is left out and nothing else
// changes.
QString breakLongWords(const QString& text, const QFontMetrics& metrics, int maxWidth);

}  // namespace pw
