#pragma once
// The picture kinds the game reads, by the file name extensions players give
// them. The readers decide a file's kind from its content; the extensions
// only decide what the chooser lists and what a typed name may end in.

#include <span>
#include <string>
#include <string_view>

namespace pw {

// Lower case, without the dot: the four classic kinds first, then the rest.
std::span<const std::string_view> pictureExtensions();

// The chooser's file pattern: "*.bmp;*.gif;*.jpg;*.ico;*.jpeg;..." .
std::string pictureFilePattern();

// True when the text ends in one of the extensions, letter case ignored.
// Like the chooser's typed-name rule it looks at the end of the text alone,
// so "photo.JPEG" and "cat.bmp" qualify and "notes.txt" does not.
bool endsInPictureExtension(std::string_view text);

}  // namespace pw
