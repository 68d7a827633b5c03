#include "PictureKinds.h"

#include <array>

namespace pw {

namespace {

constexpr std::array<std::string_view, 14> kExtensions = {
    "bmp", "gif", "jpg", "ico",                 // the classic four
    "jpeg", "jpe", "jfif",                      // JPEG under its other names
    "png", "webp", "tif", "tiff", "heic", "heif", "avif",
};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool endsWithIgnoringCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    const std::string_view end = text.substr(text.size() - tail.size());
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (lower(end[i]) != tail[i])
            return false;
    return true;
}

}  // namespace

std::span<const std::string_view> pictureExtensions() { return kExtensions; }

std::string pictureFilePattern()
{
    std::string pattern;
    for (std::string_view ext : kExtensions) {
        if (!pattern.empty())
            pattern += ';';
        pattern += "*.";
        pattern += ext;
    }
    return pattern;
}

bool endsInPictureExtension(std::string_view text)
{
    for (std::string_view ext : kExtensions)
        if (endsWithIgnoringCase(text, ext))
            return true;
    return false;
}

}  // namespace pw
