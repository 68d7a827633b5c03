#include "PictureSampler.h"

#include "PictureReaders.h"
#include "PictureSignature.h"
#include "ReadingGuard.h"
#include "HeifSampler.h"
#include "IconSampler.h"
#include "PngSampler.h"
#include "TiffSampler.h"
#include "WebpSampler.h"

namespace pw {
namespace {

SampleOutcome readSamples(const std::string& path, Rgb background)
{
    SampleOutcome out = checkPictureFile(path);
    if (!out.ok())
        return out;

    std::string format = picture::formatBySignature(path);
    if (format == "png")
        return picture::samplePng(path, background);
    if (format == "webp")
        return picture::sampleWebp(path, background);
    if (format == "heif")
        return picture::sampleHeif(path, background);
    if (format == "tiff")
        return picture::sampleTiff(path, background);
    if (format.empty())
        format = picture::detectFormat(path);
    if (format == "bmp")
        return picture::sampleBmp(path, background);
    if (format == "jpeg")
        return picture::sampleJpeg(path, background);
    if (format == "gif")
        return picture::sampleGif(path, background);
    if (format == "ico" || format == "cur")
        return picture::sampleIcon(path, background);
    return picture::refused(path);
}

}  // namespace

// Reads the five pixels the warrior needs, as cheaply as each format allows.
// Whatever the reader, the answer is the one a full decode by Qt gives
// (see samplePictureFullDecode): the same size, colours and failures. The
// game, the terminal tool and the league all read pictures through here.
SampleOutcome samplePicture(const std::string& path, Rgb background)
{
    return picture::guardedReading([&] { return readSamples(path, background); });
}

}  // namespace pw
