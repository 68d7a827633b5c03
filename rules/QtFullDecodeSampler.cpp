/*
 * Samples a picture with a full Qt decode. The file is checked first, and its format is read from
 * its content and limited to BMP, GIF, JPEG, ICO and CUR. The five sample pixels are then
 * composited over the background.
 */
#include "PictureSampler.h"

#include <QImage>
#include <QImageReader>
#include <QString>

namespace pw {

SampleOutcome samplePictureFullDecode(const std::string& path, Rgb background)
{
    SampleOutcome out = checkPictureFile(path);
    if (!out.ok())
        return out;

    QImageReader reader(QString::fromStdString(path));
    // Zero removes Qt's allocation limit, so large pictures still decode.
    reader.setAllocationLimit(0);
    // The format comes from the bytes, not the file extension.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "bmp" && format != "gif" && format != "jpeg" && format != "jpg" && format != "ico"
        && format != "cur") {
        out.error = PictureError::NotAPicture;
        out.reason = "not a BMP, GIF, JPEG or ICO picture";
        return out;
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        out.error = PictureError::Corrupt;
        out.reason = "cannot be decoded as a picture (" + reader.errorString().toStdString() + ")";
        return out;
    }
    // ARGB32 keeps straight alpha, which is what compositeOver takes.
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

}  // namespace pw
