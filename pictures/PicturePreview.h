#pragma once
// Pictures as the windows show them, read by the same readers as the
// warriors: only the rows and pixels a preview shows are kept, never the
// whole of a large picture.

#include "PictureSample.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <string>

namespace pw {

namespace picture {
class PictureFile;
}

// The picture of the file at `path` for a display of `size` pixels, which
// stretches it (the aspect ratio is not kept). Never larger than the picture:
// the display enlarges a small picture without smoothing, so icons stay
// crisp; a larger picture is shrunk by picking the pixel at the centre of
// each preview pixel's share. Transparent pixels
// show the window colour, as in the warrior's reading. A null image when the
// file gives no warrior (as far as the preview's reading can tell).
//
// Readers that read the warrior's five samples in the same pass (GIF, JPEG
// and PNG, which walk the whole file anyway, and HEIC, HEIF and AVIF decoded
// whole for want of a thumbnail) store them in `sample` (over the window
// colour); it is left empty otherwise. The second form reads a file opened
// already.
QImage decodePreview(const std::string& path, QSize size, std::optional<SampleOutcome>* sample = nullptr);
QImage decodePreview(const picture::PictureFile& file, QSize size, std::optional<SampleOutcome>* sample = nullptr);

}  // namespace pw
