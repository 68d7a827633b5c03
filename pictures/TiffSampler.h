#pragma once
// TIFF: the first page.

#include "PictureSample.h"

#include <optional>
#include <string>

namespace pw::picture {

// libtiff reads the first page's header and its stated size is checked
// against the limits; then Qt's TIFF reader decodes the page, which keeps
// every colour layout, compression and Qt's own conversions exactly as the
// reference has them.
SampleOutcome sampleTiff(const std::string& path, Rgb background);

// The verdict the full decode shares: a first page past the limits.
// nullopt = fine (or for Qt to judge).
std::optional<SampleOutcome> tiffVerdict(const std::string& path);

}  // namespace pw::picture
