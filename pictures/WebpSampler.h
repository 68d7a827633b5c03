#pragma once
// WebP: the first frame, decoded by libwebp.

#include "PictureSample.h"

#include <optional>
#include <string>

namespace pw::picture {

// libwebp decodes a frame only whole, so the frame is decoded into a buffer
// of its own size, after the size has been checked against the limits; the
// colours are those Qt's WebP reader gives (straight alpha, libwebp's default
// upsampling), and the first frame of an animation is placed on its canvas
// as Qt places it.
SampleOutcome sampleWebp(const std::string& path, Rgb background);

// The verdict the full decode shares: a picture past the limits, or an
// animation whose first frame leaves a sample pixel of an opaque canvas
// unpainted (Qt shows whatever memory held there). nullopt = fine.
std::optional<SampleOutcome> webpVerdict(const std::string& path);

// Only the size limits, from the headers: for previews, before Qt's reader
// allocates the canvas an animation states.
std::optional<SampleOutcome> webpSizeVerdict(const std::string& path);

}  // namespace pw::picture
