#pragma once
// BMP: the five samples and the preview read straight from the file at the
// offsets the headers give; run-length encoded bitmaps are played through
// keeping only the pixels wanted.

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <optional>

namespace pw::picture {

class PictureFile;

SampleOutcome sampleBmp(const PictureFile& file, Rgb background);

// The verdict the full decode shares: a BMP whose pixel rows end before the
// picture does, or an RLE bitmap that leaves a sample pixel undrawn, fails;
// nullopt = fine.
std::optional<SampleOutcome> bmpVerdict(const PictureFile& file);

// One read of each stored row the preview shows (see PreviewGrid); an RLE
// bitmap is played through once, keeping the preview's pixels and the five
// samples. Empty when the file gives no warrior.
PreviewPixels previewBmp(const PictureFile& file, PreviewSize display, Rgb background,
                         std::optional<SampleOutcome>* sample);

// Why a file that starts like a bitmap is none that Qt reads (too large, an
// unknown compression...): the reason given when no reader takes the file.
// nullopt when it does not start like a bitmap or its headers are fine.
std::optional<SampleOutcome> bmpRefusal(const PictureFile& file);

}  // namespace pw::picture
