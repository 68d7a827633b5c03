#pragma once
// The format readers behind samplePicture, and the few checks that the full
// decode shares with them so that both always reach the same verdict.

#include "PictureFile.h"
#include "PictureSample.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QIODevice;

namespace pw::picture {

// Limits that keep a hostile file cheap. Each one is far above any real photo.
constexpr std::int64_t kJpegMemoryLimit = std::int64_t(1) << 30;    // libjpeg's own buffers, bytes
constexpr std::int64_t kMaxGifDecodePixels = 400'000'000;          // LZW output decoded for one frame

// The file for Qt's readers (see PictureDevice): not open when it is
// refused.
std::unique_ptr<QIODevice> openForQt(const std::string& path);

// The picture kind as Qt's reader decides it from the content ("bmp", "jpeg",
// "gif", "ico", "cur", ... or "" when no reader accepts the file).
std::string detectFormat(const std::string& path);

SampleOutcome failure(PictureError error, std::string reason);

// The failure for a file that no reader of Qt accepts, with the reason when
// it is a bitmap whose header Qt refuses (too large, unknown compression...).
SampleOutcome refused(const std::string& path);

// BMP: reads the headers, the palette and the five pixels; run-length
// encoded bitmaps are decoded keeping only the five pixels.
SampleOutcome sampleBmp(const std::string& path, Rgb background);
// The verdict the full decode shares: a BMP whose pixel rows end before the
// picture does, or an RLE bitmap that leaves a sample pixel undrawn, fails;
// nullopt = fine.
std::optional<SampleOutcome> bmpVerdict(const std::string& path);

// JPEG: libjpeg-turbo, skipping to the sample rows.
SampleOutcome sampleJpeg(const std::string& path, Rgb background);
// The verdict the full decode shares, found by decoding every row: data that
// ends before the last sample row, or a colour layout Qt leaves undefined.
std::optional<SampleOutcome> jpegVerdict(const std::string& path);

// GIF: giflib reads the blocks before the first frame, whose rows are then
// expanded one by one, keeping only the five samples.
SampleOutcome sampleGif(const std::string& path, Rgb background);

// ICO/CUR and anything else Qt reads: the full decode without the file check.
SampleOutcome sampleWithQt(const std::string& path, Rgb background);

// Previews for a display of `display` pixels (see decodePreview), read by the
// same readers: only the rows and pixels the preview shows are kept, and a
// file that gives no warrior gives no preview. The GIF and JPEG readers
// read the warrior's samples in the same pass and hand them out through
// `sample`.
QImage previewBmp(const std::string& path, QSize display, Rgb background);
QImage previewJpeg(const std::string& path, QSize display, Rgb background, SampleOutcome* sample = nullptr);
QImage previewGif(const std::string& path, QSize display, Rgb background, SampleOutcome* sample = nullptr);
// Anything Qt reads (icons, WebP, TIFF): Qt's decode, allowed past its own
// allocation limit up to the game's size limit for whole decodes.
QImage previewWithQt(const std::string& path, QSize display, Rgb background);

}  // namespace pw::picture
