#pragma once
// GIF: the first frame, its rows expanded one by one, keeping only the five
// samples (and the pixels a preview shows).

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <optional>

namespace pw::picture {

class PictureFile;

SampleOutcome sampleGif(const PictureFile& file, Rgb background);

// The verdict the full decode shares: every refusal of this reader (a frame
// cut short, with codes not yet defined, drawing pixels it never decodes).
std::optional<SampleOutcome> gifVerdict(const PictureFile& file);

// The preview, read in the same pass as the warrior's samples, which go to
// `sample` (or why the file gives no warrior). Empty when it gives none.
PreviewPixels previewGif(const PictureFile& file, PreviewSize display, Rgb background,
                         std::optional<SampleOutcome>* sample);

}  // namespace pw::picture
