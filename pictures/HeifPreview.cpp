#include "HeifPreview.h"

#include "HeifDecoder.h"

namespace pw::picture {

QImage decodeHeifPreview(const std::string& path, QSize size)
{
    HeifPicture picture(path, true);
    HeifPixels pixels;
    if (picture.decode(pixels, size.width(), size.height()))
        return QImage();
    QImage image(pixels.width(), pixels.height(), QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            row[x] = pixels.argb(x, y);
    }
    if (image.width() > size.width() || image.height() > size.height())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace pw::picture
