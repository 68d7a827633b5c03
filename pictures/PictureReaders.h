#pragma once
// What goes through Qt's own picture readers, on the file of a reading (see
// PictureDevice): Qt's detection of a file's kind, its whole decode (icons,
// the TIFF pages Qt reads row by row, and the reference every fast reader is
// held to) and the previews it decodes (icons, WebP, TIFF).

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <memory>
#include <string>

class QIODevice;

namespace pw::picture {

class PictureFile;

// A file for Qt's readers, opened by the bytes of its name and checked as a
// reading's file is: not open when it is refused.
std::unique_ptr<QIODevice> openForQt(const std::string& path);

// The picture kind as Qt's reader decides it from the content ("bmp", "jpeg",
// "gif", "ico", "cur", ... or "" when no reader accepts the file).
std::string detectFormat(const PictureFile& file);

// Qt's own reader decoding the whole picture with no allocation limit, its
// five pixels laid over the background.
SampleOutcome sampleWithQt(const PictureFile& file, Rgb background);

// Qt's decode, allowed past its own allocation limit up to the game's size
// limit for pictures decoded whole, the preview picked from it.
PreviewPixels previewWithQt(const PictureFile& file, PreviewSize display, Rgb background);

}  // namespace pw::picture
