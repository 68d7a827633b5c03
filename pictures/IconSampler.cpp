#include "IconSampler.h"

#include "PictureFile.h"
#include "PictureReaders.h"
#include "PngSampler.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pw::picture {
namespace {

struct StoredPng {
    std::int64_t start = 0;
    std::int64_t length = 0;
};

std::uint32_t le16(const unsigned char* p) { return p[0] | std::uint32_t(p[1]) << 8; }
std::uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

// Where the first image lies when it is a PNG, as Qt's reader finds it: the
// directory's first entry gives its offset and length (cut at the end of the
// file), and the image is a PNG when it starts with PNG's signature.
std::optional<StoredPng> firstImageAsPng(const PictureFile& file)
{
    unsigned char head[6 + 16];
    if (!file.readAt(0, head, sizeof head))
        return std::nullopt;
    const std::uint32_t reserved = le16(head), type = le16(head + 2), count = le16(head + 4);
    if (reserved != 0 || (type != 1 && type != 2) || count < 1)
        return std::nullopt;
    const std::int64_t length = le32(head + 6 + 8), start = le32(head + 6 + 12);
    char magic[kPngSignature.size()];
    if (!file.readAt(start, magic, sizeof magic) || std::string_view(magic, sizeof magic) != kPngSignature)
        return std::nullopt;
    return StoredPng{start, std::min(length, file.size() - start)};
}

}  // namespace

SampleOutcome sampleIcon(const PictureFile& file, Rgb background)
{
    if (const auto png = firstImageAsPng(file))
        return samplePngAt(file, png->start, png->length, background);
    return sampleWithQt(file, background);
}

PreviewPixels previewIcon(const PictureFile& file, PreviewSize display, Rgb background, std::optional<SampleOutcome>*)
{
    // Icons are small, and Qt reads them; an icon is shown only once it
    // gives a warrior: Qt's reader is never handed an icon whose image does
    // not decode (libpng would print).
    if (!sampleIcon(file, background).ok())
        return {};
    return previewWithQt(file, display, background);
}

std::optional<SampleOutcome> iconVerdict(const PictureFile& file)
{
    if (const auto png = firstImageAsPng(file))
        return pngVerdictAt(file, png->start, png->length);
    return std::nullopt;
}

}  // namespace pw::picture
