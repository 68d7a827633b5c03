#pragma once
// PNG: the five sample pixels, read row by row with libpng.

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pw::picture {

class PictureFile;

// The eight bytes every PNG starts with.
inline constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// A PNG starts with its eight-byte signature; `head` is the file's first 12
// bytes.
bool startsLikePng(const PictureFile& file, std::string_view head);

// Rows up to the last sample row are decoded keeping only the five pixels;
// the rest of the data is then still read through, so that damage anywhere
// fails as it does in a full decode. Memory: a few rows.
SampleOutcome samplePng(const PictureFile& file, Rgb background);

// The preview for a display of `size`, its pixels picked from the rows as the
// warrior's reading decodes them, in the same pass; the five samples go to
// `sample` (an interlaced picture, whose rows are only whole after the last
// pass, is previewed by Qt's reader and leaves `sample` as it is). Empty
// when the file gives no warrior.
PreviewPixels previewPng(const PictureFile& file, PreviewSize size, Rgb background, std::optional<SampleOutcome>* sample);

// The verdict the full decode shares: pictures past the size limit, the
// one layout whose pixels Qt's reader does not decode as stored (16-bit
// colour with a transparent colour key), and a chunk claiming more bytes
// than the file holds (Qt would allocate them all before failing).
// nullopt = fine.
std::optional<SampleOutcome> pngVerdict(const PictureFile& file);

// samplePng and pngVerdict for a PNG stored inside another file (an icon's
// image): the `length` bytes from `start`, which must lie in the file.
SampleOutcome samplePngAt(const PictureFile& file, std::int64_t start, std::int64_t length, Rgb background);
std::optional<SampleOutcome> pngVerdictAt(const PictureFile& file, std::int64_t start, std::int64_t length);

}  // namespace pw::picture
