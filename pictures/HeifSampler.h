#pragma once
// HEIC, HEIF and AVIF (one container, HEVC or AV1 inside): the five sample
// pixels of the primary image, and its preview.

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <optional>
#include <string_view>

namespace pw::picture {

class PictureFile;

// The file-type box opens a HEIF file: its size, "ftyp", the major brand, a
// version, then the brands the file is compatible with. A file is HEIF when
// its major brand or one of those is a brand of still pictures in the HEIF
// container, as libheif decides when it reads the file. `head` is the
// file's first 12 bytes.
bool startsLikeHeif(const PictureFile& file, std::string_view head);

// A grid of tiles as phones store photos: only the tiles holding the
// samples (HeifGridSampler.h). Any other picture: libheif decodes the
// primary image whole (it cannot decode less), after its size has been
// checked against the limits. The pixels are those stored, without the
// container's rotation, mirroring or crop.
SampleOutcome sampleHeif(const PictureFile& file, Rgb background);

// The reference: the same library decoding the whole picture with only its
// own limits (the stated size held to the game's).
SampleOutcome sampleHeifFullDecode(const PictureFile& file, Rgb background);

// The picture as stored, for a display of `size`: the file's own thumbnail
// when it has one at least that large (phones write one), else the primary
// image; shrunk and laid over `background` as every preview is. Empty when
// it cannot be read.
PreviewPixels previewHeif(const PictureFile& file, PreviewSize size, Rgb background,
                          std::optional<SampleOutcome>* sample);

}  // namespace pw::picture
