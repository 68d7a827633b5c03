#pragma once
// TIFF: the first page.

#include "PictureSample.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pw::picture {

// The largest strip or tile read at once, as stored and as colour (4 bytes a
// pixel): libtiff decodes a piece whole, so a header claiming huge pieces
// is refused before anything is allocated. A page in a single strip fits up
// to about 64 million pixels; real files keep their pieces far smaller.
constexpr std::int64_t kMaxTiffPieceBytes = std::int64_t(256) << 20;

// libtiff reads the first page's header and its stated size is checked
// against the limits. Pages that Qt turns into 8-bit colour through libtiff
// (8-bit RGB with or without alpha, CMYK, YCbCr, JPEG-compressed...) are read
// the same way, only the strips or tiles holding the samples, and every other
// piece decoded without keeping it, since Qt fails on damage anywhere; the
// kinds Qt reads row by row into pictures of their own (greys, palettes,
// 16-bit and floating-point colour) and pages turned by an orientation tag
// are decoded by Qt's reader itself.
SampleOutcome sampleTiff(const std::string& path, Rgb background);

// The verdict the full decode shares: every failure of this reader. Qt has
// libtiff convert a page whole without stopping at damage, and shows what it
// could not decode as black or leftovers; the game refuses such a page (a
// first page past the limits, a strip or tile that does not decode or whose
// colours libtiff cannot make) in both. nullopt = fine.
std::optional<SampleOutcome> tiffVerdict(const std::string& path);

// Only the size limits, from the header: for previews.
std::optional<SampleOutcome> tiffSizeVerdict(const std::string& path);

}  // namespace pw::picture
