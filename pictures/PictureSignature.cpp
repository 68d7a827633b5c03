#include "PictureSignature.h"

#include "PictureReaders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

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

// The file-type box opens a HEIF file: its size, "ftyp", the major brand, a
// version, then the brands the file is compatible with. A file is HEIF when
// its major brand or one of those is, as libheif decides when it reads the
// file (a newer major brand such as "mif2" lists "mif1" or "heic" among
// them).
bool isHeif(const PictureFile& file, std::string_view head)
{
    if (head.substr(4, 4) != "ftyp")
        return false;
    if (isHeifBrand(head.substr(8, 4)))
        return true;
    const auto u8 = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(head[i])); };
    const std::uint32_t boxSize = u8(0) << 24 | u8(1) << 16 | u8(2) << 8 | u8(3);
    constexpr std::uint32_t kMostBrands = 256;
    const std::int64_t end = std::min<std::int64_t>({boxSize, 16 + 4 * kMostBrands, file.size()});
    if (end < 20)
        return false;
    std::array<char, 4 * kMostBrands> brands{};
    const std::size_t length = std::size_t(end - 16) / 4 * 4;
    if (!file.readAt(16, brands.data(), length))
        return false;
    for (std::size_t at = 0; at < length; at += 4)
        if (isHeifBrand(std::string_view(brands.data() + at, 4)))
            return true;
    return false;
}

}  // namespace

std::string formatBySignature(const std::string& path)
{
    PictureFile file(path);
    std::array<char, 12> head{};
    if (!file.isOpen() || !file.readAt(0, head.data(), head.size()))
        return "";
    const std::string_view h(head.data(), head.size());
    if (h.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (h.substr(0, 4) == "RIFF" && h.substr(8, 4) == "WEBP")
        return "webp";
    // Classic TIFF and BigTIFF (whose offsets are 64-bit): libtiff and Qt's
    // reader read both.
    for (std::string_view tiff : {std::string_view("II*\0", 4), std::string_view("MM\0*", 4),
                                  std::string_view("II+\0", 4), std::string_view("MM\0+", 4)})
        if (h.substr(0, 4) == tiff)
            return "tiff";
    if (isHeif(file, h))
        return "heif";
    return "";
}

}  // namespace pw::picture
