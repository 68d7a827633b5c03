// Previews that Qt's readers decode (icons, WebP, TIFF): Qt decodes the
// picture within its usual allocation limit, then the preview's pixels are
// picked from it.

#include "PictureReaders.h"

#include "PictureDevice.h"

#include <QImage>
#include <QImageReader>

namespace pw::picture {

PreviewPixels previewWithQt(const PictureFile& file, PreviewSize display, Rgb background)
{
    PictureDevice device(file);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || display.isEmpty())
        return {};
    PreviewGrid grid(image.width(), image.height(), display);
    for (int y = 0; y < grid.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(grid.sourceY(y)));
        for (int x = 0; x < grid.width(); ++x)
            grid.set(x, y, row[grid.sourceX(x)], background);
    }
    return grid.take();
}

}  // namespace pw::picture
