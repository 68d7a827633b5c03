// Previews of the kinds only Qt reads (icons): Qt decodes the picture within
// its usual allocation limit, then the preview's pixels are picked from it.

#include "PictureReaders.h"
#include "PreviewGrid.h"

#include <QIODevice>
#include <QImageReader>
#include <QString>

namespace pw::picture {

QImage previewWithQt(const std::string& path, QSize display, Rgb background)
{
    const auto file = openForQt(path);
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || display.isEmpty())
        return QImage();
    PreviewGrid grid(image.width(), image.height(), display);
    for (int y = 0; y < grid.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(grid.sourceY(y)));
        for (int x = 0; x < grid.width(); ++x)
            grid.set(x, y, row[grid.sourceX(x)], background);
    }
    return grid.take();
}

}  // namespace pw::picture
