#include "PictureSampler.h"

#include "PictureReaders.h"
#include "PictureSignature.h"
#include "HeifSampler.h"
#include "IconSampler.h"
#include "PngSampler.h"
#include "ReadingGuard.h"
#include "TiffSampler.h"
#include "WebpSampler.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>

namespace pw {

namespace picture {

SampleOutcome sampleWithQt(const std::string& path, Rgb background)
{
    SampleOutcome out;
    const auto file = openForQt(path);
    QImageReader reader(file.get());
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

}  // namespace picture

namespace {

// The reference every fast reader is held to: Qt's own reader decodes the
// whole picture with no allocation limit, the result is converted to ARGB32
// and the five pixels are laid over the background colour.
//
// Where Qt reports success for a picture whose sample pixels it never read
// (rows missing from a truncated BMP, JPEG or GIF, which Qt fills with
// leftover memory, grey or the background), the game reports the file as
// truncated instead; those verdicts are shared with the fast readers.
SampleOutcome decodeWhole(const std::string& path, Rgb background)
{
    SampleOutcome out = checkPictureFile(path);
    if (!out.ok())
        return out;

    std::string format = picture::formatBySignature(path);
    if (format == "heif")  // Qt has no reader: the format's own library decodes it whole
        return picture::sampleHeifFullDecode(path, background);
    if (format == "png" || format == "webp" || format == "tiff") {
        if (auto verdict = format == "png"    ? picture::pngVerdict(path)
                           : format == "webp" ? picture::webpVerdict(path)
                                              : picture::tiffVerdict(path))
            return *verdict;
        return picture::sampleWithQt(path, background);
    }
    format = picture::detectFormat(path);
    if (format != "bmp" && format != "gif" && format != "jpeg" && format != "ico" && format != "cur")
        return picture::refused(path);
    if (format == "bmp") {
        if (auto verdict = picture::bmpVerdict(path))
            return *verdict;
    } else if (format == "jpeg") {
        if (auto verdict = picture::jpegVerdict(path))
            return *verdict;
    } else if (format == "gif") {
        SampleOutcome gif = picture::sampleGif(path, background);
        if (!gif.ok())
            return gif;
    } else if (auto verdict = picture::iconVerdict(path)) {
        return *verdict;
    }
    return picture::sampleWithQt(path, background);
}

}  // namespace

SampleOutcome samplePictureFullDecode(const std::string& path, Rgb background)
{
    return picture::guardedReading([&] { return decodeWhole(path, background); });
}

}  // namespace pw
