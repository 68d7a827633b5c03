#include "PictureSignature.h"

#include "PictureReaders.h"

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
    // Classic TIFF only, as Qt's reader: no BigTIFF.
    if (h.substr(0, 4) == std::string_view("II*\0", 4) || h.substr(0, 4) == std::string_view("MM\0*", 4))
        return "tiff";
    if (h.substr(4, 4) == "ftyp" && isHeifBrand(h.substr(8, 4)))
        return "heif";
    return "";
}

}  // namespace pw::picture
