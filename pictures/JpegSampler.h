#pragma once
// JPEG: libjpeg-turbo decodes only the rows that hold the five samples (and
// those a preview shows), skipping the others.

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <optional>

namespace pw::picture {

class PictureFile;

SampleOutcome sampleJpeg(const PictureFile& file, Rgb background);

// The preview, read in the same pass as the warrior's samples, which go to
// `sample` (or why the file gives no warrior). Empty when it gives none.
PreviewPixels previewJpeg(const PictureFile& file, PreviewSize display, Rgb background,
                          std::optional<SampleOutcome>* sample);

// The verdict the full decode shares, found by decoding every row: data that
// ends before the last sample row, or a colour layout Qt leaves undefined.
std::optional<SampleOutcome> jpegVerdict(const PictureFile& file);

}  // namespace pw::picture
