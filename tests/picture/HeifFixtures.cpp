/*
 * Makes HEIC and AVIF test pictures from a Pattern using libheif's encoders. heifPixel decides
 * each pixel's colour and alpha. encodeHeif writes a region of those pixels into a libheif image
 * and returns the written file, and makeHeif uses it for the whole picture. For grids,
 * encodeHeifTile codes one tile's RGB pixels through encodeHevc, heifGridParts codes every tile
 * row by row, and makeHeifGrid hands those parts to assembleHeifGrid for the file's bytes.
 */
#include "HeifFixtures.h"

#include <libheif/heif.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pwtest {

std::uint32_t heifPixel(const Pattern& p, const HeifOptions& o, int x, int y)
{
    int r, g, b;
    // The pattern is read per 8 x 8 block, so pixel (20, 9) takes the colour of block (2, 1).
    p.rgb(x / 8, y / 8, r, g, b);
    int a = 255;
    if (o.alpha) {
        // Alpha cycles over the blocks: block (2, 1) gives k = 4 % 3 = 1, fully transparent, while
        // k = 0 is opaque and k = 2 is half transparent.
        const int k = (x / 8 + 2 * (y / 8)) % 3;
        a = k == 0 ? 255 : k == 1 ? 0 : 128;
    }
    // Packed as 0xAARRGGBB; without alpha the top byte is 255.
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

namespace {

void check(const heif_error& e) { checkLibheif(e); }

}  // namespace

// The w x h pixels of the pattern from (x0, y0), as a file of their own.
Bytes encodeHeif(const Pattern& p, const HeifOptions& o, int x0, int y0, int w, int h)
{
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    Bytes bytes;
    try {
        check(heif_context_get_encoder_for_format(ctx, o.av1 ? heif_compression_AV1 : heif_compression_HEVC, &encoder));
        check(heif_encoder_set_lossy_quality(encoder, o.quality));
        if (o.av1)
            heif_encoder_set_parameter(encoder, "speed", "9");
        else
            heif_encoder_set_parameter(encoder, "preset", "ultrafast");
        check(heif_image_create(w, h, heif_colorspace_RGB,
                                o.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &image));
        check(heif_image_add_plane(image, heif_channel_interleaved, w, h, 8));
        int stride = 0;
        // libheif's rows may be longer than w * channels bytes, so each row is found at y *
        // stride.
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        const int channels = o.alpha ? 4 : 3;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = heifPixel(p, o, x0 + x, y0 + y);
                std::uint8_t* px = plane + std::size_t(y) * std::size_t(stride) + std::size_t(x) * std::size_t(channels);
                px[0] = std::uint8_t(c >> 16), px[1] = std::uint8_t(c >> 8), px[2] = std::uint8_t(c);
                if (o.alpha)
                    px[3] = std::uint8_t(c >> 24);
            }
        check(heif_context_encode_image(ctx, image, encoder, nullptr, nullptr));
        bytes = writtenHeif(ctx);
    } catch (...) {
        // image and encoder start null, so the handler releases only what was created before
        // rethrowing.
        if (image)
            heif_image_release(image);
        if (encoder)
            heif_encoder_release(encoder);
        heif_context_free(ctx);
        throw;
    }
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(ctx);
    return bytes;
}

Bytes makeHeif(const Pattern& p, const HeifOptions& o) { return encodeHeif(p, o, 0, 0, p.width, p.height); }

HevcCoded encodeHeifTile(const Pattern& p, int x0, int y0, int w, int h)
{
    std::vector<std::uint8_t> rgb(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = heifPixel(p, HeifOptions{}, x0 + x, y0 + y);
            std::uint8_t* px = rgb.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
            px[0] = std::uint8_t(c >> 16), px[1] = std::uint8_t(c >> 8), px[2] = std::uint8_t(c);
        }
    // HeifOptions{} means no alpha and quality 90, coded with the fastest HEVC preset; the rows
    // are packed at w * 3 bytes each, as encodeHevc reads them.
    return encodeHevc(rgb.data(), w, h, 3, HeifOptions{}.quality, "ultrafast");
}

HeifGridParts heifGridParts(const Pattern& p, int columns, int rows, int tileWidth, int tileHeight)
{
    HeifGridParts g;
    g.columns = columns;
    g.rows = rows;
    g.width = p.width;
    g.height = p.height;
    g.tileWidth = tileWidth;
    g.tileHeight = tileHeight;
    // Tile (c, r) starts at (c * tileWidth, r * tileHeight): for 250 x 180 in 4 x 3 tiles of 64,
    // the last column covers x 192 to 255.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            g.tiles.push_back(encodeHeifTile(p, c * tileWidth, r * tileHeight, tileWidth, tileHeight));
    return g;
}

Bytes makeHeifGrid(const Pattern& p, int columns, int rows)
{
    // The tile size is the picture's size divided by the counts, so 64 x 64 in 2 x 2 gives tiles
    // of 32 x 32; the counts are expected to divide the picture's sides.
    return assembleHeifGrid(heifGridParts(p, columns, rows, p.width / columns, p.height / rows)).bytes;
}

}  // namespace pwtest
