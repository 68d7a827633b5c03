#pragma once
// Previews of HEIC, HEIF and AVIF pictures, which Qt cannot read.

#include <QImage>
#include <QSize>

#include <string>

namespace pw::picture {

// The picture as stored, for a display of `size`: the file's own thumbnail
// when it has one at least that large (phones write one), else the primary
// image, scaled down smoothly to `size`. A null image when it cannot be read.
QImage decodeHeifPreview(const std::string& path, QSize size);

}  // namespace pw::picture
