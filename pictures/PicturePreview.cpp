#include "PicturePreview.h"

#include "HeifDecoder.h"
#include "IconSampler.h"
#include "PictureReaders.h"
#include "PictureSampler.h"
#include "PictureSignature.h"
#include "PngSampler.h"
#include "PreviewGrid.h"
#include "ReadingGuard.h"
#include "TiffSampler.h"
#include "WebpSampler.h"

namespace pw {
namespace {

// HEIC, HEIF and AVIF: the file's own thumbnail when it has one at least as
// large as the display (phones write one), else the primary image, which
// libheif decodes whole; that decode holds the warrior's five samples too,
// so they are taken from it instead of decoding the picture a second time.
QImage previewHeif(const std::string& path, QSize size, std::optional<SampleOutcome>* sample)
{
    picture::HeifPicture picture(path, true);
    picture::HeifPixels pixels;
    if (picture.decode(pixels, size.width(), size.height()))
        return QImage();
    picture::PreviewGrid grid(pixels.width(), pixels.height(), size);
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            grid.set(x, y, pixels.argb(grid.sourceX(x), grid.sourceY(y)), kWindowBackground);
    // A thumbnail is smaller than its picture: pixels of the picture's own
    // size are the primary image, read as the warrior's reader reads it.
    if (sample && pixels.width() == picture.width() && pixels.height() == picture.height()) {
        SampleOutcome out;
        out.sample.width = pixels.width();
        out.sample.height = pixels.height();
        out.sample.points = samplePoints(pixels.width(), pixels.height());
        for (std::size_t i = 0; i < out.sample.points.size(); ++i) {
            const std::uint32_t c = pixels.argb(out.sample.points[i].x, out.sample.points[i].y);
            out.sample.colours.colour[i] = compositeOver(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF),
                                                         int(c >> 24), kWindowBackground);
        }
        *sample = std::move(out);
    }
    return grid.take();
}

QImage readPreview(const std::string& path, QSize size, std::optional<SampleOutcome>* sample)
{
    // A pipe or a device named like a picture would block the reader.
    if (size.isEmpty() || !checkPictureFile(path).ok())
        return QImage();
    // The newer kinds, told by their first bytes. Qt's readers allocate what
    // a header states before decoding anything: past the game's limits, no
    // preview.
    const std::string format = picture::formatBySignature(path);
    if (format == "heif")
        return previewHeif(path, size, sample);
    if ((format == "png" && picture::pngVerdict(path)) || (format == "webp" && picture::webpSizeVerdict(path))
        || (format == "tiff" && picture::tiffSizeVerdict(path)))
        return QImage();
    SampleOutcome samples;
    if (format == "png") {  // read row by row, the warrior's samples in the same pass
        QImage image = picture::previewPng(path, size, kWindowBackground, &samples);
        if (sample && !image.isNull() && samples.sample.width > 0)
            *sample = std::move(samples);
        return image;
    }
    if (!format.empty())
        return picture::previewWithQt(path, size, kWindowBackground);
    const std::string kind = picture::detectFormat(path);
    if (kind == "bmp")
        return picture::previewBmp(path, size, kWindowBackground);
    // GIF and JPEG read the warrior's samples in the same pass.
    const auto handOver = [&](QImage image) {
        if (sample)
            *sample = std::move(samples);
        return image;
    };
    if (kind == "gif")
        return handOver(picture::previewGif(path, size, kWindowBackground, &samples));
    if (kind == "jpeg")
        return handOver(picture::previewJpeg(path, size, kWindowBackground, &samples));
    // Icons are small, and Qt reads them; so it does any other kind it knows.
    // An icon is shown only once it gives a warrior: Qt's reader is never
    // handed an icon whose image does not decode (libpng would print).
    if ((kind == "ico" || kind == "cur") && !picture::sampleIcon(path, kWindowBackground).ok())
        return QImage();
    return picture::previewWithQt(path, size, kWindowBackground);
}

}  // namespace

QImage decodePreview(const std::string& path, QSize size, std::optional<SampleOutcome>* sample)
{
    QImage preview;
    const SampleOutcome read = picture::guardedReading([&] {
        preview = readPreview(path, size, sample);
        return SampleOutcome{};
    });
    if (read.ok())
        return preview;
    // A reading that threw shows no preview and hands over its refusal.
    if (sample)
        *sample = read;
    return QImage();
}

}  // namespace pw
