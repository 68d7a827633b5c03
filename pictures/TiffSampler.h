#pragma once
// TIFF: the first page.

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <optional>
#include <string_view>

namespace pw::picture {

class PictureFile;

// Classic TIFF and BigTIFF (whose offsets are 64-bit), either byte order:
// libtiff and Qt's reader read both. `head` is the file's first 12 bytes.
bool startsLikeTiff(const PictureFile& file, std::string_view head);

// libtiff reads the first page's header and its stated size is checked
// against the limits (the page's pixels, and the largest strip or tile read
// at once, as stored and as colour: libtiff decodes a piece whole, so a
// header claiming huge pieces is refused before anything is allocated). Pages that Qt turns into 8-bit colour through libtiff
// (8-bit RGB with or without alpha, CMYK, YCbCr, JPEG-compressed...) are read
// the same way, only the strips or tiles holding the samples, and every other
// piece decoded without keeping it, since Qt fails on damage anywhere; the
// kinds Qt reads row by row into pictures of their own (greys, palettes,
// 16-bit and floating-point colour) and pages turned by an orientation tag
// are decoded by Qt's reader itself.
SampleOutcome sampleTiff(const PictureFile& file, Rgb background);

// The verdict the full decode shares: every failure of this reader. Qt has
// libtiff convert a page whole without stopping at damage, and shows what it
// could not decode as black or leftovers; the game refuses such a page (a
// first page past the limits, a strip or tile that does not decode or whose
// colours libtiff cannot make) in both. nullopt = fine.
std::optional<SampleOutcome> tiffVerdict(const PictureFile& file);

// Qt's reader decodes the preview, once the page's stated sizes are within
// the game's limits (Qt allocates what a header states before decoding).
PreviewPixels previewTiff(const PictureFile& file, PreviewSize display, Rgb background,
                          std::optional<SampleOutcome>* sample);

}  // namespace pw::picture
