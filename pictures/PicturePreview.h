#pragma once
// Pictures as the windows show them: decoded at about the size of the
// display, never the whole of a large picture in memory.

#include <QImage>
#include <QSize>

#include <string>

namespace pw {

// The picture of the file at `path`, decoded for a display of `size` pixels
// (the picture is stretched to it, the aspect ratio not kept). May come back
// smaller than `size` (a small picture is never enlarged here: the display
// enlarges it without smoothing). A null image when the file cannot be read.
QImage decodePreview(const std::string& path, QSize size);

}  // namespace pw
