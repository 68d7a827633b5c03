/*
 * Builds PNG test pictures from a Pattern without touching disk. makePng first works out every
 * stored sample value and keeps them in the PngPicture, so tests can check readers against them.
 * It then packs those samples into rows at the requested depth and hands the rows and the extra
 * chunks to encode, which drives libpng. libpng writes through appendBytes into a Bytes vector.
 * PngOptions picks the palette, transparency, gamma and text chunks, and rowsPerChunk splits the
 * compressed data into many small chunks.
 */
#include "PngFixtures.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pwtest {

namespace {

// libpng's write callback: the io pointer is the Bytes vector that encode registers with
// png_set_write_fn, and each call appends the bytes libpng produced to it.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output goes to memory, so there is nothing to flush.
void noFlush(png_structp) {}

// Samples per pixel for a PNG colour type; palette pictures store one index per pixel, and any
// type not listed is treated as colour plus alpha.
int channelsOf(int colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

// What goes into the file besides the rows.
struct Chunks {
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    bool keyed = false;
    png_color_16 key{};
};

Bytes encode(const Pattern& p, const PngOptions& o, int channels, Chunks& chunks, std::vector<png_bytep>& rows)
{
    Bytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the structs are freed and the failure is thrown
    // as an exception, so a test stops instead of using a half-written picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng cannot write the test picture");
    }
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_benign_errors(png, 1);
#ifdef PNG_CHECK_FOR_INVALID_INDEX_SUPPORTED
    // Lets rows holding indices past a short palette be written, which indicesPastPalette pictures
    // need.
    png_set_check_for_invalid_index(png, 0);
#endif
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), o.depth, o.colourType,
                 o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!chunks.palette.empty())
        png_set_PLTE(png, info, chunks.palette.data(), int(chunks.palette.size()));
    if (!chunks.alphas.empty())
        png_set_tRNS(png, info, chunks.alphas.data(), int(chunks.alphas.size()), nullptr);
    // A keyed tRNS marks one grey or colour value transparent, rather than giving palette entries
    // their own alpha.
    if (chunks.keyed)
        png_set_tRNS(png, info, nullptr, 0, &chunks.key);
    if (o.gamma)
        png_set_gAMA(png, info, 1.0 / 1.8);
    if (o.rowsPerChunk) {
        // Small pixel chunks, so that damage can be put below the sample rows.
        const std::size_t rowBytes = (std::size_t(p.width) * std::size_t(channels) * std::size_t(o.depth) + 7) / 8 + 1;
        png_set_compression_buffer_size(png, std::max<std::size_t>(rowBytes * std::size_t(o.rowsPerChunk) / 2, 64));
        png_set_compression_level(png, 1);
    }
    png_write_info(png, info);
    // Rows are passed whole at the file's depth; for Adam7 pictures libpng splits them into passes
    // itself.
    png_write_image(png, rows.data());
    png_text text{};
    // Set only after the pixel data is written, so the text chunk lands between it and the end
    // chunk.
    if (o.textAfterPixels) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("a warrior");
        png_set_text(png, info, &text, 1);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace

PngPicture makePng(const Pattern& p, const PngOptions& o)
{
    PngPicture pic;
    pic.channels = channelsOf(o.colourType);
    // The largest sample at this depth, e.g. 15 at depth 4; it masks plain samples and bounds
    // palette indices.
    const unsigned maxValue = o.depth == 16 ? 0xFFFF : (1u << o.depth) - 1;
    // paletteSize 0 means every index the depth allows, e.g. 4 entries at depth 2.
    const int paletteSize = o.colourType == 3 ? (o.paletteSize ? o.paletteSize : int(maxValue) + 1) : 0;
    const auto value = [&](int x, int y, int c) -> unsigned {
        int r, g, b;
        // Offsetting x per channel makes each channel read another place in the pattern.
        p.rgb(x + 7919 * c, y, r, g, b);
        const unsigned v = unsigned(r) | unsigned(g) << 8;
        if (o.colourType == 3)
            return v % (o.indicesPastPalette ? maxValue + 1 : unsigned(paletteSize));
        return v & maxValue;
    };
    const std::size_t channels = std::size_t(pic.channels);
    pic.samples.resize(std::size_t(p.width) * std::size_t(p.height) * channels);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (std::size_t c = 0; c < channels; ++c)
                pic.samples[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * channels + c] = value(x, y, int(c));

    Chunks chunks;
    for (int i = 0; i < paletteSize; ++i) {
        int r, g, b;
        // Palette entry i is the pattern's colour at (i, 4242); tests rebuild expected colours the
        // same way.
        p.rgb(i, 4242, r, g, b);
        chunks.palette.push_back(png_color{png_byte(r), png_byte(g), png_byte(b)});
    }
    for (int i = 0; i < o.transparentEntries; ++i)
        chunks.alphas.push_back(png_byte(i * 97 % 256));
    if (o.transparentKey) {
        // The key is the centre pixel's own value, so at least that pixel becomes transparent;
        // grey pictures use only the gray field.
        const int cx = p.width / 2, cy = p.height / 2;
        chunks.keyed = true;
        chunks.key.gray = png_uint_16(value(cx, cy, 0));
        chunks.key.red = png_uint_16(value(cx, cy, 0));
        if (o.colourType == 2) {
            chunks.key.green = png_uint_16(value(cx, cy, 1));
            chunks.key.blue = png_uint_16(value(cx, cy, 2));
        }
    }

    const std::size_t rowBytes = (std::size_t(p.width) * channels * std::size_t(o.depth) + 7) / 8;
    // Zeroed because samples below 8 bits are OR-ed into their byte.
    std::vector<png_byte> data(rowBytes * std::size_t(p.height), 0);
    std::vector<png_bytep> rows(std::size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
        png_byte* row = data.data() + rowBytes * std::size_t(y);
        rows[std::size_t(y)] = row;
        for (std::size_t i = 0; i < std::size_t(p.width) * channels; ++i) {
            const unsigned v = pic.samples[std::size_t(y) * std::size_t(p.width) * channels + i];
            if (o.depth == 16) {
                row[2 * i] = png_byte(v >> 8);
                row[2 * i + 1] = png_byte(v);
            } else if (o.depth == 8) {
                row[i] = png_byte(v);
            } else {
                const std::size_t perByte = std::size_t(8 / o.depth);
                // Packs from the high bits down: at depth 2, four per byte, i % 4 == 0 shifts by 6
                // and i % 4 == 3 by 0; rowBytes rounds up, so each row starts on a fresh byte.
                row[i / perByte] |= png_byte(v << (8 - o.depth * (int(i % perByte) + 1)));
            }
        }
    }
    pic.bytes = encode(p, o, pic.channels, chunks, rows);
    return pic;
}

}  // namespace pwtest
