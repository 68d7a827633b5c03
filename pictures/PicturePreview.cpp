#include "PicturePreview.h"

#include "HeifPreview.h"
#include "IconSampler.h"
#include "PictureReaders.h"
#include "PictureSampler.h"
#include "PictureSignature.h"
#include "PngSampler.h"
#include "ReadingGuard.h"
#include "TiffSampler.h"
#include "WebpSampler.h"

namespace pw {
namespace {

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
        return picture::decodeHeifPreview(path, size, kWindowBackground);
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
