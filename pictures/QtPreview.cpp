// Previews that Qt's readers decode (icons, WebP, TIFF): Qt decodes the
// picture whole, then the preview's pixels are picked from it.

#include "PictureReaders.h"
#include "PreviewGrid.h"
#include "WholeDecodeLimits.h"

#include <QIODevice>
#include <QImageReader>
#include <QString>

namespace pw::picture {

namespace {

// Qt refuses to decode a picture larger than its allocation limit (128 MB,
// about 33 megapixels), which would leave large WebP and TIFF pictures that
// give a warrior without a preview. Their size has been held to the game's
// own limit before (webpSizeVerdict, tiffSizeVerdict): Qt may take that much.
constexpr int kPreviewAllocationLimitMb = int(kMaxWholeDecodePixels * 4 / (1024 * 1024)) + 1;

}  // namespace

QImage previewWithQt(const std::string& path, QSize display, Rgb background)
{
    const auto file = openForQt(path);
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kPreviewAllocationLimitMb);
    const QImage image = reader.read();
    if (image.isNull() || display.isEmpty())
        return QImage();
    // Only the rows the preview shows are converted, not a copy of the
    // whole picture.
    PreviewGrid grid(image.width(), image.height(), display);
    for (int y = 0; y < grid.height(); ++y) {
        const QImage row = image.copy(0, grid.sourceY(y), image.width(), 1).convertToFormat(QImage::Format_ARGB32);
        const auto* pixels = reinterpret_cast<const QRgb*>(row.constScanLine(0));
        for (int x = 0; x < grid.width(); ++x)
            grid.set(x, y, pixels[grid.sourceX(x)], background);
    }
    return grid.take();
}

}  // namespace pw::picture
