/*
 * Builds TIFF test files in two ways. makeTiff drives libtiff through a scratch file and takes
 * every sample inside the page from tiffSample, so tests can predict the stored values. rawTiff
 * lays out a little-endian classic TIFF byte by byte for pages libtiff will not write. In makeTiff
 * the tags are set first, then one lambda packs rows or 16 x 16 tiles plane by plane for libtiff,
 * and the file is read back and deleted. rawTiff puts the data at offset 8, the long field values
 * after it and the directory last, then patches the header's directory offset.
 */
#include "TiffFixtures.h"

#include <tiffio.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace pwtest {

// Takes the pattern colour at a column shifted by 5003 per sample index, so each sample of a pixel
// comes from a different pattern point. Red gives the low byte and green the next, and the mask
// keeps `bits` bits. Example: with 8 bits and c = 1 the value is the red of pattern point (x +
// 5003, y); with 1 bit it is only that red's lowest bit.
unsigned tiffSample(const Pattern& p, const TiffOptions& o, int x, int y, int c)
{
    int r, g, b;
    p.rgb(x + 5003 * c, y, r, g, b);
    const unsigned v = unsigned(r) | unsigned(g) << 8;
    if (c == 3 && o.associatedAlpha)  // premultiplied: colour never above alpha, so alpha is drawn first
        return v & (o.bits == 16 ? 0xFFFF : (1u << o.bits) - 1);
    return v & (o.bits == 16 ? 0xFFFF : (1u << o.bits) - 1);
}

Bytes makeTiff(const Pattern& p, const TiffOptions& o, const std::filesystem::path& scratch)
{
    const auto path = scratch / "tiff-writer.tmp";
    // "w8" asks libtiff for BigTIFF with 64-bit offsets, "w" for classic TIFF.
    TIFF* t = TIFFOpen(path.c_str(), o.big ? "w8" : "w");
    if (!t)
        throw std::runtime_error("cannot write TIFF");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(p.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(p.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(o.bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(o.samples));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, std::uint16_t(o.photometric));
    TIFFSetField(t, TIFFTAG_COMPRESSION, std::uint16_t(o.compression));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, std::uint16_t(o.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    // Only a four-sample page gets an ExtraSamples field, which marks its fourth sample as
    // associated or unassociated alpha.
    if (o.samples == 4) {
        const std::uint16_t extra = o.associatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), &extra);
    }
    // One colour-map entry per possible sample value: 256 at 8 bits, 2 at 1 bit. The vectors are
    // always built but reach libtiff only for palette pages.
    std::vector<std::uint16_t> map(std::size_t(1) << o.bits);
    std::vector<std::uint16_t> red(map.size()), green(map.size()), blue(map.size());
    if (o.photometric == 3) {
        for (std::size_t i = 0; i < map.size(); ++i) {
            int r, g, b;
            // Entry i takes the pattern colour at column i of row 777, scaled by 257 to fill 16
            // bits (255 becomes 65535).
            p.rgb(int(i), 777, r, g, b);
            red[i] = std::uint16_t(r * 257 + (g & 0x7F)), green[i] = std::uint16_t(g * 257), blue[i] = std::uint16_t(b * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (o.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16u);
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(o.rowsPerStrip));
    }

    // With separate planes each plane holds one sample per pixel and the outer loop runs once per
    // sample; a contiguous page runs once with all samples interleaved.
    const int planes = o.separatePlanes ? o.samples : 1;
    const int perPixel = o.separatePlanes ? 1 : o.samples;
    const auto pack = [&](std::vector<std::uint8_t>& out, int x0, int y, int w, int plane) {
        // One row of w pixels from x0, of one plane (or all samples when contiguous).
        const std::size_t bits = std::size_t(w) * std::size_t(perPixel) * std::size_t(o.bits);
        // Rows are rounded up to whole bytes and zero-filled, which the 1-bit branch needs because
        // it ORs bits in. A 1-bit row of 33 pixels takes 5 bytes, the last holding one bit.
        std::vector<std::uint8_t> row((bits + 7) / 8, 0);
        std::size_t bit = 0;
        for (int x = x0; x < x0 + w; ++x)
            for (int k = 0; k < perPixel; ++k) {
                const int c = o.separatePlanes ? plane : k;
                // Pixels past the pattern's right or bottom edge, which only tiles reach, are
                // stored as 0.
                const unsigned v = (x < p.width && y < p.height) ? tiffSample(p, o, x, y, c) : 0;
                if (o.bits == 16) {
                    row[bit / 8] = std::uint8_t(v);  // native (little-endian) order
                    row[bit / 8 + 1] = std::uint8_t(v >> 8);
                } else if (o.bits == 8) {
                    row[bit / 8] = std::uint8_t(v);
                } else {
                    // Narrow samples fill each byte from its most significant bit down: at 1 bit,
                    // pixel x0 + 3 lands in bit 4 of the first byte.
                    row[bit / 8] |= std::uint8_t(v << (7 - bit % 8));
                }
                bit += std::size_t(o.bits);
            }
        out.insert(out.end(), row.begin(), row.end());
    };
    bool ok = true;
    // Once a write fails, `ok` stays false, the && skips every later write and the plane loop
    // stops.
    for (int plane = 0; plane < planes && ok; ++plane) {
        if (o.tiled) {
            // Tiles go across and then down, each made of 16 packed rows of 16 pixels, so a
            // 33-pixel-wide page gets tile columns at x = 0, 16 and 32.
            for (int ty = 0; ty < p.height; ty += 16)
                for (int tx = 0; tx < p.width; tx += 16) {
                    std::vector<std::uint8_t> tile;
                    for (int y = ty; y < ty + 16; ++y)
                        pack(tile, tx, y, 16, plane);
                    ok = ok && TIFFWriteTile(t, tile.data(), std::uint32_t(tx), std::uint32_t(ty), 0, std::uint16_t(plane)) >= 0;
                }
        } else {
            for (int y = 0; y < p.height; ++y) {
                std::vector<std::uint8_t> row;
                pack(row, 0, y, p.width, plane);
                ok = ok && TIFFWriteScanline(t, row.data(), std::uint32_t(y), std::uint16_t(plane)) >= 0;
            }
        }
    }
    // The handle is closed before the failure check, so the file is finished and released in both
    // cases before it is read back or the error is thrown.
    TIFFClose(t);
    if (!ok)
        throw std::runtime_error("libtiff cannot write the test picture");
    Bytes bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

// Each value is written as a SHORT when the type is 3 and as a LONG otherwise. The fields arrive
// by value, so sorting them leaves the caller's list untouched.
Bytes rawTiff(const Bytes& data, std::vector<TiffField> fields)
{
    const auto put16 = [](Bytes& b, std::size_t at, std::uint32_t v) {
        b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8);
    };
    // put32 writes the low half first, giving the little-endian order that the "II" header
    // declares.
    const auto put32 = [&](Bytes& b, std::size_t at, std::uint32_t v) { put16(b, at, v), put16(b, at + 2, v >> 16); };
    Bytes f(8 + data.size(), 0);
    // Bytes 0-3 hold "II", 42 and a zero; bytes 4-7 stay zero until the directory offset is known.
    f[0] = f[1] = 'I', f[2] = 42;
    std::copy(data.begin(), data.end(), f.begin() + 8);
    // TIFF directories list entries in ascending tag order, so the fields are sorted before any
    // offsets are assigned.
    std::sort(fields.begin(), fields.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
    // Values that do not fit in their entry go before the directory.
    std::vector<std::uint32_t> valueAt(fields.size(), 0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Example: BitsPerSample {8, 8, 8} as SHORT takes 6 bytes and is stored out here, while
        // YCbCrSubsampling {2, 2} takes 4 bytes and stays in its entry.
        const std::size_t size = fields[i].values.size() * (fields[i].type == 3 ? 2 : 4);
        if (size <= 4)
            continue;
        // Each out-of-line value starts on an even offset, with one zero byte of padding after
        // data of odd length.
        if (f.size() % 2)
            f.push_back(0);
        // Out-of-line values never start below offset 8, so a zero in valueAt means the value sits
        // in its entry.
        valueAt[i] = std::uint32_t(f.size());
        f.resize(f.size() + size);
        for (std::size_t k = 0; k < fields[i].values.size(); ++k)
            fields[i].type == 3 ? put16(f, valueAt[i] + 2 * k, fields[i].values[k])
                                : put32(f, valueAt[i] + 4 * k, fields[i].values[k]);
    }
    if (f.size() % 2)
        f.push_back(0);
    const std::size_t directory = f.size();
    put32(f, 4, std::uint32_t(directory));
    // Each entry is 12 bytes: tag, type, count, and a 4-byte value or offset. The 4 zero bytes at
    // the end end the directory chain.
    f.resize(directory + 2 + 12 * fields.size() + 4, 0);
    put16(f, directory, std::uint32_t(fields.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t at = directory + 2 + 12 * i;
        put16(f, at, fields[i].tag);
        put16(f, at + 2, fields[i].type);
        put32(f, at + 4, std::uint32_t(fields[i].values.size()));
        if (valueAt[i])
            put32(f, at + 8, valueAt[i]);
        else
            for (std::size_t k = 0; k < fields[i].values.size(); ++k)
                fields[i].type == 3 ? put16(f, at + 8 + 2 * k, fields[i].values[k]) : put32(f, at + 8, fields[i].values[k]);
    }
    return f;
}

}  // namespace pwtest
