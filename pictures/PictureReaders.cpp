#include "PictureReaders.h"

#include "PictureDevice.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace pw::picture {

std::unique_ptr<QIODevice> openForQt(const std::string& path)
{
    return std::make_unique<PictureDevice>(path);
}

std::string detectFormat(const PictureFile& file)
{
    PictureDevice device(file);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    QByteArray format = reader.format().toLower();
    if (format == "jpg")
        format = "jpeg";
    return format.toStdString();
}

SampleOutcome sampleWithQt(const PictureFile& file, Rgb background)
{
    SampleOutcome out;
    PictureDevice device(file);
    QImageReader reader(&device);
    reader.setAllocationLimit(0);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        out.error = PictureError::Corrupt;
        out.reason = "cannot be decoded as a picture (" + reader.errorString().toStdString() + ")";
        return out;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    out.sample.width = image.width();
    out.sample.height = image.height();
    out.sample.points = samplePoints(image.width(), image.height());
    for (std::size_t i = 0; i < 5; ++i) {
        const QRgb px = image.pixel(out.sample.points[i].x, out.sample.points[i].y);
        out.sample.colours.colour[i] = compositeOver(qRed(px), qGreen(px), qBlue(px), qAlpha(px), background);
    }
    return out;
}

}  // namespace pw::picture
