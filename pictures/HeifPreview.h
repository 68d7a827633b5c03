#pragma once
// Previews of HEIC, HEIF and AVIF pictures, which Qt cannot read.

#include "PictureSample.h"

#include <QImage>
#include <QSize>

#include <string>

namespace pw::picture {

// The picture as stored, for a display of `size`: the file's own thumbnail
// when it has one at least that large (phones write one), else the primary
// image; shrunk and laid over `background` as every preview is. A null image
// when it cannot be read.
QImage decodeHeifPreview(const std::string& path, QSize size, Rgb background);

}  // namespace pw::picture
