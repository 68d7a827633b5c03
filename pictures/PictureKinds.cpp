/*
 * Derives the extension list once from the kind table and uses it both for the chooser's file
 * pattern and for checking typed names. The list is built on first use in a function-local static,
 * so every caller sees the same list in the same order.
 */
#include "PictureKinds.h"

#include "PictureKindTable.h"

#include <vector>

namespace pw {

namespace {

// The first name of each classic kind, then every other name, kind by kind:
// "bmp", "gif", "jpg", "ico", "jpeg", "jpe", "jfif", "png", ...
const std::vector<std::string_view>& extensions()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> classic, rest;
        for (const picture::PictureKind& kind : picture::pictureKindTable())
            for (std::size_t i = 0; i < kind.extensions.size(); ++i)
                (kind.classic && i == 0 ? classic : rest).push_back(kind.extensions[i]);
        classic.insert(classic.end(), rest.begin(), rest.end());
        return classic;
    }();
    return names;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool endsWithIgnoringCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    const std::string_view end = text.substr(text.size() - tail.size());
    // tail is compared as stored, already lower case; only the letters of text are lowered.
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (lower(end[i]) != tail[i])
            return false;
    return true;
}

}  // namespace

std::span<const std::string_view> pictureExtensions() { return extensions(); }

std::string pictureFilePattern()
{
    std::string pattern;
    for (std::string_view ext : extensions()) {
        // Separators go between entries only, so there is no leading or trailing ';'.
        if (!pattern.empty())
            pattern += ';';
        pattern += "*.";
        pattern += ext;
    }
    return pattern;
}

bool endsInPictureExtension(std::string_view text)
{
    for (std::string_view ext : extensions())
        if (endsWithIgnoringCase(text, ext))
            return true;
    return false;
}

}  // namespace pw
