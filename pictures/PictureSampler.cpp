#include "PictureSampler.h"

#include "PictureFile.h"
#include "PictureKindTable.h"
#include "ReadingGuard.h"

namespace pw {
namespace {

SampleOutcome readSamples(const picture::PictureFile& file, Rgb background)
{
    if (!file.isOpen())
        return file.refusal();
    const picture::PictureKind* kind = picture::kindOf(file);
    return kind ? kind->sample(file, background) : picture::noPictureKind(file);
}

// The reference every fast reader is held to: Qt's own reader decodes the
// whole picture with no allocation limit, the result is converted to ARGB32
// and the five pixels are laid over the background colour (HEIC and AVIF,
// which Qt cannot read, are decoded whole by their own library).
//
// Where Qt reports success for a picture whose sample pixels it never read
// (rows missing from a truncated BMP, JPEG or GIF, which Qt fills with
// leftover memory, grey or the background), the game reports the file as
// truncated instead; those verdicts are shared with the fast readers.
SampleOutcome decodeWhole(const picture::PictureFile& file, Rgb background)
{
    if (!file.isOpen())
        return file.refusal();
    const picture::PictureKind* kind = picture::kindOf(file);
    if (!kind)
        return picture::noPictureKind(file);
    if (kind->verdict)
        if (auto verdict = kind->verdict(file))
            return *verdict;
    return kind->wholeDecode(file, background);
}

}  // namespace

// Reads the five pixels the warrior needs, as cheaply as each format allows.
// Whatever the reader, the answer is the one a full decode by Qt gives
// (see samplePictureFullDecode): the same size, colours and failures. The
// game, the terminal tool and the league all read pictures through here.
SampleOutcome samplePicture(const std::string& path, Rgb background)
{
    return picture::guardedReading([&] { return readSamples(picture::PictureFile(path), background); });
}

SampleOutcome samplePicture(const picture::PictureFile& file, Rgb background)
{
    return picture::guardedReading([&] { return readSamples(file, background); });
}

SampleOutcome samplePictureFullDecode(const std::string& path, Rgb background)
{
    return picture::guardedReading([&] { return decodeWhole(picture::PictureFile(path), background); });
}

SampleOutcome checkPictureFile(const std::string& path)
{
    return picture::PictureFile(path).refusal();
}

}  // namespace pw
