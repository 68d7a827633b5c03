#pragma once
// Every limit the picture readers hold a file to, in one place: what keeps a
// hostile file (a header claiming a huge picture, a bomb of compressed data,
// boxes nested without end) cheap to refuse, and the limits of Qt's own
// readers that the game's readers share so as to refuse what Qt refuses.
// Each is far above any real photo. The refusals name the limit they met,
// their texts built from these numbers (see the functions at the end).

#include "PictureSample.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pw::picture {

inline constexpr std::int64_t kMiB = std::int64_t(1) << 20;
inline constexpr std::int64_t kGiB = std::int64_t(1) << 30;

// ---- Qt's own readers
// Qt's BMP reader refuses more pixels than 16384 x 16384, its GIF reader
// that many or more.
inline constexpr int kQtMaxSide = 16384;
inline constexpr std::int64_t kQtMaxPixels = std::int64_t(kQtMaxSide) * kQtMaxSide;
// Qt's GIF reader does not believe a screen more than ten times wider (or
// higher) than both its first frame and this.
inline constexpr int kGifBelievedScreenSide = 16384;
// Qt's GIF reader reads its file this many bytes at a time; a frame whose
// data it cannot decode is refused, unless the damage lies in the last
// piece it reads (it has met the end of the file and keeps what it decoded).
inline constexpr std::int64_t kQtGifReadBytes = 4096;

// ---- Pictures decoded whole by their libraries (WebP, HEIC, AVIF) or as
// TIFF pages: about 800 MB of colour and a few seconds at the limit.
inline constexpr std::int64_t kMaxDecodedPixels = 200'000'000;
// Files these libraries read into memory whole (WebP, HEIC, AVIF).
inline constexpr std::int64_t kMaxWholeFileBytes = kGiB;

// ---- GIF: the LZW output decoded for the first frame (one pass).
inline constexpr std::int64_t kMaxGifFramePixels = 400'000'000;

// ---- JPEG
// libjpeg's own buffers.
inline constexpr std::int64_t kJpegMemoryLimit = kGiB;
// Each scan of a progressive file walks the whole coefficient buffer; real
// files have about ten.
inline constexpr int kMaxJpegScans = 100;
// A picture in several scans is gathered in a buffer of all its coefficients
// (two bytes each, 64 a block) before a row comes out: about 44 MP of 4:4:4
// colour, 89 MP of 4:2:0.
inline constexpr std::int64_t kMaxJpegCoefficientBytes = 256 * kMiB;

// ---- PNG: pixels, and pixel rows as stored (about three seconds of
// inflating); libpng's own limit of 1,000,000 pixels a side stays.
inline constexpr std::int64_t kMaxPngPixels = 400'000'000;
inline constexpr std::int64_t kMaxPngRowBytes = kGiB;

// ---- TIFF: the first page's pixels are kMaxDecodedPixels; libtiff decodes a
// strip or tile whole, so one piece, as stored and as colour at 4 bytes a
// pixel, is bounded before anything is allocated (a page in one strip: up
// to about 64 million pixels). libtiff may allocate its bookkeeping beside.
inline constexpr std::int64_t kMaxTiffPieceBytes = 256 * kMiB;
inline constexpr std::int64_t kLibtiffSlackBytes = kMiB;

// ---- HEIC, HEIF, AVIF: the container read by the game itself.
// The brands a file-type box may list.
inline constexpr std::size_t kMaxHeifBrands = 256;
// Top-level boxes looked through for the meta box.
inline constexpr std::size_t kMaxHeifTopLevelBoxes = 4096;
// The meta box, read whole; past it the picture is decoded whole by libheif.
inline constexpr std::int64_t kMaxHeifMetaBytes = 4 * kMiB;
inline constexpr std::size_t kMaxHeifItems = 4096;
inline constexpr std::size_t kMaxHeifExtents = 64;            // of one item
inline constexpr std::size_t kMaxHeifProperties = 32768;      // what 15-bit indices can name
inline constexpr std::size_t kMaxHeifReferencedIds = 65536;   // in all references together
inline constexpr std::size_t kMaxHeifReferences = 16384;
inline constexpr std::size_t kMaxHeifChildBoxes = 65536;      // boxes in one box
inline constexpr std::int64_t kMaxHeifPropertyBytes = kMiB;   // one property box read
// A grid's own descriptor, and one tile's coded data, read by the tile route.
inline constexpr std::int64_t kMaxHeifGridDescriptorBytes = 64;
inline constexpr std::int64_t kMaxHeifTileBytes = 64 * kMiB;
// libheif refuses pictures this wide or high.
inline constexpr std::uint32_t kLibheifMaxSide = 32768;

// ---- The texts of the refusals, from the numbers above.
// "200 million pixels"
std::string millionsOfPixels(std::int64_t pixels);
// "1 GiB", "256 MB"
std::string byteSize(std::int64_t bytes);
// "16384 x 16384"
std::string sideBySide(int side);
// A refusal for a picture past a limit: TooLarge with the reason given.
SampleOutcome tooLarge(std::string reason);
// The refusal of a picture of more than kMaxDecodedPixels ("WebP of more
// than 200 million pixels"), or nullopt.
std::optional<SampleOutcome> pixelsPastLimit(std::int64_t width, std::int64_t height, const std::string& what);

}  // namespace pw::picture
