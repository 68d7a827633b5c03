#include "PicturePreview.h"

#include "HeifPreview.h"
#include "PictureSampler.h"
#include "PictureSignature.h"
#include "PngSampler.h"
#include "TiffSampler.h"
#include "WebpSampler.h"

#include <QFile>
#include <QImageReader>
#include <QString>

namespace pw {

QImage decodePreview(const std::string& path, QSize size)
{
    // A pipe or a device named like a picture would block the reader.
    if (size.isEmpty() || !checkPictureFile(path).ok())
        return QImage();
    const std::string format = picture::formatBySignature(path);
    if (format == "heif")
        return picture::decodeHeifPreview(path, size);
    // Qt's readers allocate what a header states before decoding anything:
    // pictures past the game's limits get no preview.
    if ((format == "png" && picture::pngVerdict(path)) || (format == "webp" && picture::webpSizeVerdict(path))
        || (format == "tiff" && picture::tiffSizeVerdict(path)))
        return QImage();
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
    reader.setScaledSize(size);  // stretched: the aspect ratio is not kept
    return reader.read();
}

}  // namespace pw
