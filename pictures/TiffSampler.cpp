#include "TiffSampler.h"

#include "PictureReaders.h"
#include "WholeDecodeLimits.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include <tiffio.h>

namespace pw::picture {
namespace {

// libtiff reads through the game's own file, which never blocks, and keeps
// its complaints about damaged files to itself.
struct Source {
    const PictureFile* file;
    std::int64_t position = 0;
};

tmsize_t sourceRead(thandle_t h, void* data, tmsize_t size)
{
    auto* s = static_cast<Source*>(h);
    const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(size, s->file->size() - s->position));
    if (n > 0 && !s->file->readAt(s->position, data, std::size_t(n)))
        return -1;
    s->position += n;
    return tmsize_t(n);
}

tmsize_t sourceWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t sourceSeek(thandle_t h, toff_t offset, int whence)
{
    auto* s = static_cast<Source*>(h);
    const std::int64_t base = whence == SEEK_CUR ? s->position : whence == SEEK_END ? s->file->size() : 0;
    s->position = base + std::int64_t(offset);
    return toff_t(s->position);
}

int sourceClose(thandle_t) { return 0; }
toff_t sourceSize(thandle_t h) { return toff_t(static_cast<Source*>(h)->file->size()); }
int noMap(thandle_t, void**, toff_t*) { return 0; }
void noUnmap(thandle_t, void*, toff_t) {}
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

std::optional<SampleOutcome> tiffVerdict(const std::string& path)
{
    PictureFile file(path);
    if (!file.isOpen())
        return failure(PictureError::Unreadable, "cannot open the file");
    Source source{&file};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("picture", "r", &source, sourceRead, sourceWrite, sourceSeek, sourceClose, sourceSize,
                                   noMap, noUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return std::nullopt;
    std::uint32_t width = 0, height = 0;
    const bool sized = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFClose(tiff);
    if (sized && std::int64_t(width) * std::int64_t(height) > kMaxWholeDecodePixels)
        return failure(PictureError::TooLarge, "TIFF page of more than 200 million pixels");
    return std::nullopt;
}

SampleOutcome sampleTiff(const std::string& path, Rgb background)
{
    if (auto verdict = tiffVerdict(path))
        return *verdict;
    return sampleWithQt(path, background);
}

}  // namespace pw::picture
