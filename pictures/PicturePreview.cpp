#include "PicturePreview.h"

#include "HeifPreview.h"
#include "PictureSampler.h"
#include "PictureSignature.h"

#include <QFile>
#include <QImageReader>
#include <QString>

namespace pw {

QImage decodePreview(const std::string& path, QSize size)
{
    // A pipe or a device named like a picture would block the reader.
    if (size.isEmpty() || !checkPictureFile(path).ok())
        return QImage();
    if (picture::formatBySignature(path) == "heif")
        return picture::decodeHeifPreview(path, size);
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
    reader.setScaledSize(size);  // stretched: the aspect ratio is not kept
    return reader.read();
}

}  // namespace pw
