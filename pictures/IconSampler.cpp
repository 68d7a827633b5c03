#include "IconSampler.h"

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
    static constexpr unsigned char kPng[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    unsigned char magic[8];
    if (!file.readAt(start, magic, sizeof magic) || std::memcmp(magic, kPng, sizeof kPng) != 0)
        return std::nullopt;
    return StoredPng{start, std::min(length, file.size() - start)};
}

}  // namespace

SampleOutcome sampleIcon(const std::string& path, Rgb background)
{
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    if (const auto png = firstImageAsPng(file))
        return samplePngAt(file, png->start, png->length, background);
    return sampleWithQt(path, background);
}

std::optional<SampleOutcome> iconVerdict(const std::string& path)
{
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    if (const auto png = firstImageAsPng(file))
        return pngVerdictAt(file, png->start, png->length);
    return std::nullopt;
}

}  // namespace pw::picture
