#pragma once
// PNG: the five sample pixels, read row by row with libpng.

#include "PictureSample.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>

namespace pw::picture {

class PictureFile;

// Decoded pixel rows a PNG may hold (its rows as stored, before any
// unpacking): far above any real photo, and about three seconds of
// decompressing at most.
constexpr std::int64_t kMaxPngRowBytes = std::int64_t(1) << 30;

// Rows up to the last sample row are decoded keeping only the five pixels;
// the rest of the data is then still read through, so that damage anywhere
// fails as it does in a full decode. Memory: a few rows.
SampleOutcome samplePng(const std::string& path, Rgb background);

// The preview for a display of `size`, its pixels picked from the rows as the
// warrior's reading decodes them, in the same pass; the five samples go to
// `samples` (an interlaced picture, whose rows are only whole after the last
// pass, is previewed by Qt's reader and leaves `samples` as it is). A null
// image when the file gives no warrior.
QImage previewPng(const std::string& path, QSize size, Rgb background, SampleOutcome* samples);

// The verdict the full decode shares: pictures past the size limit, the
// one layout whose pixels Qt's reader does not decode as stored (16-bit
// colour with a transparent colour key), and a chunk claiming more bytes
// than the file holds (Qt would allocate them all before failing).
// nullopt = fine.
std::optional<SampleOutcome> pngVerdict(const std::string& path);

// samplePng and pngVerdict for a PNG stored inside another file (an icon's
// image): the `length` bytes from `start`, which must lie in the file.
SampleOutcome samplePngAt(const PictureFile& file, std::int64_t start, std::int64_t length, Rgb background);
std::optional<SampleOutcome> pngVerdictAt(const PictureFile& file, std::int64_t start, std::int64_t length);

}  // namespace pw::picture
