#include "HeifSampler.h"

#include "HeifDecoder.h"
#include "HeifGridSampler.h"
#include "PictureFile.h"
#include "PictureLimits.h"

#include <algorithm>
#include <array>

namespace pw::picture {

namespace {

// The brands of the file-type box that phones and converters write for
// still pictures in the HEIF container.
bool isHeifBrand(std::string_view brand)
{
    for (std::string_view known : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"})
        if (brand == known)
            return true;
    return false;
}

SampleOutcome sample(const PictureFile& file, Rgb background, bool limited)
{
    // A phone's grid of tiles: only the tiles holding the samples.
    if (limited)
        if (auto grid = sampleHeifGrid(file, background))
            return *grid;
    HeifPicture picture(file, limited);
    HeifPixels pixels;
    if (auto fail = picture.decode(pixels))
        return *fail;
    SampleOutcome out;
    out.sample.width = pixels.width();
    out.sample.height = pixels.height();
    out.sample.points = samplePoints(pixels.width(), pixels.height());
    for (std::size_t i = 0; i < 5; ++i)
        out.sample.colours.colour[i] = overBackground(pixels.argb(out.sample.points[i].x, out.sample.points[i].y), background);
    return out;
}

}  // namespace

bool startsLikeHeif(const PictureFile& file, std::string_view head)
{
    if (head.substr(4, 4) != "ftyp")
        return false;
    if (isHeifBrand(head.substr(8, 4)))
        return true;
    // A newer major brand such as "mif2" lists "mif1" or "heic" among the
    // brands the file is compatible with.
    const auto u8 = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(head[i])); };
    const std::uint32_t boxSize = u8(0) << 24 | u8(1) << 16 | u8(2) << 8 | u8(3);
    const std::int64_t end = std::min<std::int64_t>({boxSize, 16 + 4 * std::int64_t(kMaxHeifBrands), file.size()});
    if (end < 20)
        return false;
    std::array<char, 4 * kMaxHeifBrands> brands{};
    const std::size_t length = std::size_t(end - 16) / 4 * 4;
    if (!file.readAt(16, brands.data(), length))
        return false;
    for (std::size_t at = 0; at < length; at += 4)
        if (isHeifBrand(std::string_view(brands.data() + at, 4)))
            return true;
    return false;
}

SampleOutcome sampleHeif(const PictureFile& file, Rgb background) { return sample(file, background, true); }

SampleOutcome sampleHeifFullDecode(const PictureFile& file, Rgb background) { return sample(file, background, false); }

}  // namespace pw::picture
