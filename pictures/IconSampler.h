#pragma once
// ICO and CUR: the first image stored in the file, as Qt's reader takes it.

#include "PictureSample.h"

#include <optional>
#include <string>

namespace pw::picture {

// An icon whose first image is stored as a PNG is read by the game's PNG
// reader, in place (Qt hands such an image to libpng, which prints its
// complaints about damaged data on standard error); other icons are small
// bitmaps that Qt reads.
SampleOutcome sampleIcon(const std::string& path, Rgb background);

// The verdict the full decode shares: the PNG reader's own refusals for a
// first image stored as a PNG. nullopt = fine.
std::optional<SampleOutcome> iconVerdict(const std::string& path);

}  // namespace pw::picture
