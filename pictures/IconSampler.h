#pragma once
// ICO and CUR: the first image stored in the file, as Qt's reader takes it.

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <optional>

namespace pw::picture {

class PictureFile;

// An icon whose first image is stored as a PNG is read by the game's PNG
// reader, in place (Qt hands such an image to libpng, which prints its
// complaints about damaged data on standard error); other icons are small
// bitmaps that Qt reads.
SampleOutcome sampleIcon(const PictureFile& file, Rgb background);

// The verdict the full decode shares: the PNG reader's own refusals for a
// first image stored as a PNG. nullopt = fine.
std::optional<SampleOutcome> iconVerdict(const PictureFile& file);

// Qt's decode of the icon, shown only when the icon gives a warrior.
PreviewPixels previewIcon(const PictureFile& file, PreviewSize display, Rgb background,
                          std::optional<SampleOutcome>* sample);

}  // namespace pw::picture
