#pragma once
// WebP: the first frame, decoded by libwebp.

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <optional>
#include <string_view>

namespace pw::picture {

class PictureFile;

// A WebP file is a RIFF file of the form "WEBP"; `head` is the file's
// first 12 bytes.
bool startsLikeWebp(const PictureFile& file, std::string_view head);

// libwebp decodes the first frame, after its size has been checked against
// the limits, into colour only around the samples (see WebpSampler.cpp); the
// colours are those Qt's WebP reader gives (straight alpha, libwebp's default
// upsampling), and the first frame of an animation is placed on its canvas
// as Qt places it.
SampleOutcome sampleWebp(const PictureFile& file, Rgb background);

// The verdict the full decode shares: a picture past the limits, or an
// animation whose first frame leaves a sample pixel of an opaque canvas
// unpainted (Qt shows whatever memory held there). nullopt = fine.
std::optional<SampleOutcome> webpVerdict(const PictureFile& file);

// Qt's WebP reader decodes the preview, once the sizes the headers state are
// within the game's limits (Qt allocates the canvas an animation states).
PreviewPixels previewWebp(const PictureFile& file, PreviewSize display, Rgb background,
                          std::optional<SampleOutcome>* sample);

}  // namespace pw::picture
