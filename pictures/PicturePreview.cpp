#include "PicturePreview.h"

#include "PictureSampler.h"

#include <QFile>
#include <QImageReader>
#include <QString>

namespace pw {

QImage decodePreview(const std::string& path, QSize size)
{
    // A pipe or a device named like a picture would block the reader.
    if (size.isEmpty() || !checkPictureFile(path).ok())
        return QImage();
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
    reader.setScaledSize(size);  // stretched: the aspect ratio is not kept
    return reader.read();
}

}  // namespace pw
