// Previews that Qt's readers decode (icons, WebP, TIFF): Qt decodes the
// picture whole, then the preview's pixels are picked from it.

#include "PictureReaders.h"

#include "PictureDevice.h"
#include "PictureLimits.h"

#include <QImage>
#include <QImageReader>

namespace pw::picture {

namespace {

// Qt refuses to decode a picture larger than its allocation limit (128 MB,
// about 33 megapixels), which would leave large WebP and TIFF pictures that
// give a warrior without a preview. Their size has been held to the game's
// own limit before (previewWebp, previewTiff): Qt may take that much.
constexpr int kPreviewAllocationLimitMb = int(kMaxDecodedPixels * 4 / kMiB) + 1;

}  // namespace

PreviewPixels previewWithQt(const PictureFile& file, PreviewSize display, Rgb background)
{
    PictureDevice device(file);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kPreviewAllocationLimitMb);
    const QImage image = reader.read();
    if (image.isNull() || display.isEmpty())
        return {};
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
