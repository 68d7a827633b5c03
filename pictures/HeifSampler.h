#pragma once
// HEIC, HEIF and AVIF: the five sample pixels of the primary image.

#include "PictureSample.h"

#include <string>

namespace pw::picture {

// libheif decodes the primary image whole (it cannot decode less), after its
// size has been checked against the limits; the pixels are those stored,
// without the container's rotation, mirroring or crop.
SampleOutcome sampleHeif(const std::string& path, Rgb background);

// The reference: the same library decoding the whole picture with only its
// own limits, reading the file by name.
SampleOutcome sampleHeifFullDecode(const std::string& path, Rgb background);

}  // namespace pw::picture
