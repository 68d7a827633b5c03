#pragma once
// The layout of a BMP file as Qt's BMP reader understands it: where every
// pixel lies and how its bits become a colour. The sampler and the preview
// read through it, so both always agree with a full decode.

#include "PictureReaders.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pw::picture {

constexpr int kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int scale = 0;
    int value(std::uint32_t c) const { return static_cast<int>(((c & mask) >> shift) * std::uint32_t(scale)) & 0xFF; }
};

struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    int compression = 0;
    std::int64_t dataStart = 0;
    std::int64_t stride = 0;
    int colourCount = 0;
    std::vector<std::uint32_t> palette;  // 0xAARRGGBB
    Channel red, green, blue, alpha;
    bool hasAlpha = false;

    bool rle() const { return compression == kRle4 || compression == kRle8; }
    // The file offset of the stored row that holds picture row y.
    std::int64_t rowOffset(int y) const { return dataStart + (topDown ? y : (height - 1 - y)) * stride; }
    // The bytes of a stored row Qt's reader needs before it keeps the row:
    // 1- and 8-bit rows are read straight into the picture, so their pixels
    // are enough; the other depths are converted only from a whole row,
    // padding included.
    std::int64_t rowBytesRead() const { return (bits == 1 || bits == 8) ? (std::int64_t(width) * bits + 7) / 8 : stride; }
    // The file is long enough for every pixel Qt reads (uncompressed
    // bitmaps): the last row stored may lack only what Qt does not need.
    bool rowsComplete(const PictureFile& file) const
    {
        return file.size() >= dataStart + stride * (height - 1) + rowBytesRead();
    }
};

// Reads the headers, the palette or the colour masks; a failure when Qt
// would refuse the file.
std::optional<SampleOutcome> parseBmp(const PictureFile& file, BmpLayout& layout);

// The colour (0xAARRGGBB) of pixel x of an uncompressed bitmap, `at` being
// the byte of its row that holds it (byte x * bits / 8; four readable bytes
// for 16 to 32 bits).
std::uint32_t pixelArgb(const BmpLayout& layout, const unsigned char* at, int x);

// The colour of a palette index drawn by run-length encoded pixels.
std::uint32_t rleArgb(const BmpLayout& layout, int index);

// Run-length encoded pixels, played the way Qt's decoder plays them into its
// one-byte-per-pixel buffer, keeping only the wanted pixels.
struct RleTargets {
    std::vector<std::int64_t> address;  // Qt's buffer addresses of the wanted pixels, ascending
    std::vector<int> index;             // their palette indices, -1 while undrawn

    static std::int64_t addressOf(const BmpLayout& layout, int x, int y);
};
struct RlePlay {
    std::optional<SampleOutcome> failure;  // compressed pixels cut short in a way Qt cannot read past
    bool ended = false;                    // the stream's end marker was reached
};
RlePlay playRle(const PictureFile& file, const BmpLayout& layout, RleTargets& targets);

// The failure for a sample pixel that the compressed pixels never draw.
SampleOutcome undrawnSample(const RlePlay& play);

}  // namespace pw::picture
