#pragma once
// PNG: the five sample pixels, read row by row with libpng.

#include "PictureSample.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pw::picture {

// Decoded pixel rows a PNG may hold (its rows as stored, before any
// unpacking): far above any real photo, and about three seconds of
// decompressing at most.
constexpr std::int64_t kMaxPngRowBytes = std::int64_t(1) << 30;

// Rows up to the last sample row are decoded keeping only the five pixels;
// the rest of the data is then still read through, so that damage anywhere
// fails as it does in a full decode. Memory: a few rows.
SampleOutcome samplePng(const std::string& path, Rgb background);

// The verdict the full decode shares: pictures past the size limit, the
// one layout whose pixels Qt's reader does not decode as stored (16-bit
// colour with a transparent colour key), and a chunk claiming more bytes
// than the file holds (Qt would allocate them all before failing).
// nullopt = fine.
std::optional<SampleOutcome> pngVerdict(const std::string& path);

}  // namespace pw::picture
