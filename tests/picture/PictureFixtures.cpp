/*
 * Builds test pictures from a Pattern, whose pixels come from a hash of block coordinates and
 * seed, so a test can work out any pixel's expected colour again. makeBmp lays out headers,
 * optional masks, a palette and raw or RLE pixel rows by hand. makeJpeg drives libjpeg into a
 * memory buffer. makeGif writes through giflib to a temporary file in the given scratch folder and
 * reads it back. makeGifWithCodeSize codes LZW itself. The BMP palettes use hash(i, 999, seed) and
 * both GIF writers use hash(i, 777, seed), which gifColour reorders. writeFile, readFile and
 * ScratchDir are the disk side.
 */
#include "PictureFixtures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>

extern "C" {
#include <jpeglib.h>
}
#include <gif_lib.h>

namespace pwtest {

namespace {
// Stores the low 16 bits of x little-endian at o and o + 1, through operator[], so both bytes must
// already lie inside v.
void put16(Bytes& v, std::size_t o, std::uint32_t x)
{
    v[o] = std::uint8_t(x);
    v[o + 1] = std::uint8_t(x >> 8);
}
// Stores x little-endian in the four bytes from o; v must already hold o + 4 bytes.
void put32(Bytes& v, std::size_t o, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[o + std::size_t(i)] = std::uint8_t(x >> (8 * i));
}
// Mixes coordinates and seed into 32 bits with unsigned arithmetic, so products wrap modulo 2^32
// and the same (x, y, seed) always gives the same value.
std::uint32_t hash(int x, int y, int seed)
{
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
}  // namespace

// Every pixel of one block x block square shares a hash: with block 8, pixels (0..7, 0..7) all use
// hash(0, 0, seed). Red, green and blue are its three low bytes, and the top byte is unused.
void Pattern::rgb(int x, int y, int& r, int& g, int& b) const
{
    const std::uint32_t h = hash(x / block, y / block, seed);
    r = int(h & 0xFF);
    g = int((h >> 8) & 0xFF);
    b = int((h >> 16) & 0xFF);
}

// The block's hash reduced modulo colours, so the result lies in 0..colours-1; colours must not be
// zero.
int Pattern::index(int x, int y, int colours) const
{
    return int(hash(x / block, y / block, seed) % std::uint32_t(colours));
}

Bytes makeBmp(const Pattern& p, const BmpOptions& o)
{
    const int w = p.width, h = p.height;
    const bool indexed = o.bits <= 8;
    // Indexed pictures get coloursUsed entries, or 2^bits when it is 0 (4 bits gives 16), and
    // direct-colour pictures get no table.
    const int tableColours = indexed ? (o.coloursUsed ? o.coloursUsed : (1 << o.bits)) : 0;
    // The 12-byte OS/2 header takes 3-byte palette entries; the larger headers take 4 bytes, the
    // fourth left zero.
    const int entry = o.infoSize == 12 ? 3 : 4;
    // Headers of 40 or 64 bytes are followed by three separate mask words; 108 and 124 byte
    // headers hold the masks inside themselves (written further down).
    const std::size_t maskBytes = (o.bitFields && o.infoSize < 108) ? 12 : 0;
    // For example an 8-bit picture with the 40-byte header: 14 + 40 + 0 + 256 * 4 = 1078 bytes
    // before any gap.
    const std::size_t headers = 14 + std::size_t(o.infoSize) + maskBytes + std::size_t(tableColours * entry);
    const std::size_t offset = headers + std::size_t(o.extraOffset);
    // Rows are padded to a multiple of 4 bytes: width 33 at 24 bits is 792 bits, (792 + 31) / 32 =
    // 25 words, so 100 bytes.
    const std::size_t stride = std::size_t(((std::int64_t(w) * o.bits + 31) / 32) * 4);

    // Pixel data first, so that its size is known.
    Bytes pixels;
    // Bottom-up files, the default, store picture row 0 as the last row of the file.
    const auto fileRowOf = [&](int y) { return o.topDown ? y : h - 1 - y; };
    if (o.rle) {
        // Runs of up to 3 pixels of one colour, then a literal stretch, so both
        // modes of the encoding are used; a delta jump on one row.
        for (int fy = 0; fy < h; ++fy) {
            // The RLE rows are written bottom-up whatever topDown says; only the header's height
            // sign follows it.
            const int y = h - 1 - fy;  // bottom-up
            int x = 0;
            while (x < w) {
                // A run covers up to three neighbours with the same index.
                const int idx = p.index(x, y, tableColours);
                int run = 1;
                while (x + run < w && run < 3 && p.index(x + run, y, tableColours) == idx)
                    ++run;
                // Only in RLE8, a lone pixel with at least four pixels left becomes an absolute
                // stretch of four bytes, an even count, so it needs no padding byte.
                if (run == 1 && x + 4 <= w && o.rle == 8) {
                    pixels.push_back(0);
                    pixels.push_back(4);  // literal of 4
                    for (int i = 0; i < 4; ++i)
                        pixels.push_back(std::uint8_t(p.index(x + i, y, tableColours)));
                    x += 4;
                    continue;
                }
                // An encoded run is its count and then the index; in RLE4 both nibbles hold the
                // index, so every pixel of the run has the same colour.
                pixels.push_back(std::uint8_t(run));
                pixels.push_back(std::uint8_t(o.rle == 4 ? (idx << 4) | idx : idx));
                x += run;
            }
            // A (0, 0) pair ends each row, except the last row, which ends with (0, 1), the end of
            // the bitmap.
            pixels.push_back(0);
            pixels.push_back(fy + 1 == h ? 1 : 0);
        }
        // A picture of height zero still gets an end-of-bitmap marker.
        if (h == 0)
            pixels.insert(pixels.end(), {0, 1});
    } else {
        // Zeroed first, because the 1 and 4-bit packing below ORs indices into bytes.
        pixels.assign(stride * std::size_t(h), 0);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = pixels.data() + stride * std::size_t(fileRowOf(y));
            for (int x = 0; x < w; ++x) {
                if (indexed) {
                    const int idx = p.index(x, y, tableColours);
                    // At 4 bits even x takes the high nibble; at 1 bit x = 0 takes bit 7, the most
                    // significant bit.
                    if (o.bits == 8)
                        row[x] = std::uint8_t(idx);
                    else if (o.bits == 4)
                        row[x / 2] |= std::uint8_t((x & 1) ? idx : idx << 4);
                    else
                        row[x / 8] |= std::uint8_t(idx << (7 - (x & 7)));
                    continue;
                }
                int r, g, b;
                p.rgb(x, y, r, g, b);
                // 16 and 32-bit pixels take raw bits from a second hash at shifted coordinates,
                // for the masks to interpret; r, g and b are used only at 24 bits.
                const std::uint32_t v = hash(x + 7, y + 3, p.seed);
                if (o.bits == 16) {
                    const std::uint32_t c = v & 0xFFFF;
                    row[2 * x] = std::uint8_t(c);
                    row[2 * x + 1] = std::uint8_t(c >> 8);
                } else if (o.bits == 24) {
                    // 24-bit pixels are stored blue, green, red.
                    row[3 * x] = std::uint8_t(b);
                    row[3 * x + 1] = std::uint8_t(g);
                    row[3 * x + 2] = std::uint8_t(r);
                } else {
                    for (int i = 0; i < 4; ++i)
                        row[4 * x + i] = std::uint8_t(v >> (8 * i));
                }
            }
        }
    }

    // Sized to the pixel offset so header fields and table are written in place; anything not
    // written, such as the extraOffset gap, stays zero.
    Bytes f(offset, 0);
    f[0] = 'B';
    f[1] = 'M';
    // The total file size, then the offset of the pixels.
    put32(f, 2, std::uint32_t(offset + pixels.size()));
    put32(f, 10, std::uint32_t(offset));
    put32(f, 14, std::uint32_t(o.infoSize));
    // The 12-byte header has 16-bit fields, so a top-down height is -h truncated to 16 bits: h = 7
    // is stored as 0xFFF9.
    if (o.infoSize == 12) {
        put16(f, 18, std::uint32_t(w));
        put16(f, 20, std::uint32_t(o.topDown ? -h : h));
        put16(f, 22, 1);
        put16(f, 24, std::uint32_t(o.bits));
    } else {
        put32(f, 18, std::uint32_t(w));
        put32(f, 22, std::uint32_t(o.topDown ? -h : h));
        put16(f, 26, 1);
        put16(f, 28, std::uint32_t(o.bits));
        // BMP compression codes: 1 RLE8, 2 RLE4, 3 bit fields, 0 none; RLE wins over bitFields.
        put32(f, 30, o.rle == 8 ? 1u : o.rle == 4 ? 2u : o.bitFields ? 3u : 0u);
        put32(f, 34, std::uint32_t(pixels.size()));
        put32(f, 46, std::uint32_t(o.coloursUsed));
        // The larger headers take the four masks (red, green, blue, alpha) from byte 54 and a
        // colour-space type at 70.
        if (o.infoSize >= 108) {
            for (int i = 0; i < 4; ++i)
                put32(f, 54 + 4 * std::size_t(i), o.masks[i]);
            put32(f, 70, 0x73524742);  // sRGB
        }
    }
    // Masks, then the palette, follow the info header directly.
    std::size_t pos = 14 + std::size_t(o.infoSize);
    if (maskBytes) {
        for (int i = 0; i < 3; ++i)
            put32(f, pos + 4 * std::size_t(i), o.masks[i]);
        pos += maskBytes;
    }
    // Each entry's bytes are the low, middle and high bytes of hash(i, 999, seed), plus a zero for
    // 4-byte entries.
    for (int i = 0; i < tableColours; ++i) {
        const std::uint32_t c = hash(i, 999, p.seed);
        f[pos++] = std::uint8_t(c);
        f[pos++] = std::uint8_t(c >> 8);
        f[pos++] = std::uint8_t(c >> 16);
        if (entry == 4)
            f[pos++] = 0;
    }
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

// Compresses the pattern with libjpeg into a buffer libjpeg allocates, copies it out and frees it.
Bytes makeJpeg(const Pattern& p, const JpegOptions& o)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // libjpeg's standard error manager: an error during compression ends the process instead of
    // returning.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates and grows out while writing and sets outSize; it is freed with std::free
    // below.
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(p.width);
    c.image_height = JDIMENSION(p.height);
    c.input_components = o.components;
    c.in_color_space = o.components == 1 ? JCS_GRAYSCALE : o.components == 3 ? JCS_RGB : JCS_CMYK;
    // jpeg_set_defaults needs in_color_space already set, and must come before the quality and
    // sampling changes, which it would otherwise overwrite.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, o.quality, TRUE);
    // Only the first component's sampling changes; the chroma components keep their factors.
    if (o.components == 3) {
        c.comp_info[0].h_samp_factor = o.hSamp;
        c.comp_info[0].v_samp_factor = o.vSamp;
    }
    if (o.progressive)
        jpeg_simple_progression(&c);
    std::vector<jpeg_scan_info> scans;
    // One DC scan over all components, then one scan per AC coefficient 1..63 of each component: 1
    // + 63 = 64 scans for grey, 1 + 189 = 190 for three components.
    if (o.scanPerCoefficient) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = c.num_components;
        for (int i = 0; i < c.num_components; ++i)
            dc.component_index[i] = i;
        scans.push_back(dc);
        for (int comp = 0; comp < c.num_components; ++comp)
            for (int k = 1; k < 64; ++k) {
                jpeg_scan_info ac{};
                ac.comps_in_scan = 1;
                ac.component_index[0] = comp;
                ac.Ss = ac.Se = k;
                scans.push_back(ac);
            }
        // scan_info points into scans, which lives until the end of the function and so outlasts
        // compression; it replaces any script from jpeg_simple_progression.
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    }
    c.arith_code = o.arithmetic ? TRUE : FALSE;
    c.restart_in_rows = o.restartRows;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(p.width) * std::size_t(o.components));
    // next_scanline advances by one for each row written.
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < p.width; ++x) {
            int r, g, b;
            // A gradient over the whole picture: at width 64, x = 63 gives r = 255; std::max keeps
            // a 1-pixel picture from dividing by zero.
            if (o.smooth) {
                r = (x * 255) / std::max(1, p.width - 1);
                g = (y * 255) / std::max(1, p.height - 1);
                b = ((x + y) * 127) / std::max(1, p.width + p.height - 2) + 64;
            } else {
                p.rgb(x, y, r, g, b);
            }
            JSAMPLE* px = row.data() + std::size_t(x) * std::size_t(o.components);
            if (o.components == 1) {
                px[0] = JSAMPLE(r);
            } else if (o.components == 3) {
                px[0] = JSAMPLE(r), px[1] = JSAMPLE(g), px[2] = JSAMPLE(b);
            } else {
                // The fourth channel comes from the position alone.
                px[0] = JSAMPLE(r), px[1] = JSAMPLE(g), px[2] = JSAMPLE(b), px[3] = JSAMPLE(255 - (x * 3 + y) % 256);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    // Copied before jpeg_destroy_compress, and out freed after it.
    Bytes bytes(out, out + outSize);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

// Writes through giflib to gif-writer.tmp in the scratch folder, reads the file back and removes
// it.
Bytes makeGif(const Pattern& p, const GifOptions& o, const std::filesystem::path& scratch)
{
    const auto path = scratch / "gif-writer.tmp";
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        throw std::runtime_error("cannot write GIF");
    // Writes a GIF89a file, the version that carries extensions.
    EGifSetGifVersion(gif, true);
    const int colours = 1 << o.colourBits;
    std::vector<GifColorType> table(static_cast<std::size_t>(colours));
    // The same colours as gifColour: hash(i, 777, seed).
    for (int i = 0; i < colours; ++i) {
        const std::uint32_t c = hash(i, 777, p.seed);
        table[std::size_t(i)] = GifColorType{GifByteType(c), GifByteType(c >> 8), GifByteType(c >> 16)};
    }
    // giflib writes no frame without a colour table, so a picture with none
    // at all is written with a global one that is cut out afterwards.
    const bool stripGlobal = !o.globalMap && !o.localMap;
    ColorMapObject* global = (o.globalMap || stripGlobal) ? GifMakeMapObject(colours, table.data()) : nullptr;
    ColorMapObject* local = nullptr;
    // The local table takes 255 - red for every entry, so it differs from the global table, made
    // before this change, at every index.
    if (o.localMap) {
        for (auto& e : table)
            e.Red = GifByteType(255 - e.Red);
        local = GifMakeMapObject(colours, table.data());
    }
    const int sw = o.screenWidth ? o.screenWidth : p.width;
    const int sh = o.screenHeight ? o.screenHeight : p.height;
    EGifPutScreenDesc(gif, sw, sh, o.colourBits, o.background, global);
    for (int frame = 0; frame < o.frames; ++frame) {
        // A graphics control extension: flags 1 marks the last byte as the transparent index, and
        // the delay is 0.
        if (o.transparent >= 0) {
            const GifByteType gce[4] = {1, 0, 0, GifByteType(o.transparent)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
        }
        EGifPutImageDesc(gif, o.left, o.top, p.width, p.height, o.interlaced, local);
        std::vector<GifPixelType> line(static_cast<std::size_t>(p.width));
        // Frame n shows the pattern n rows further down, so frames differ.
        const auto putRow = [&](int y) {
            for (int x = 0; x < p.width; ++x)
                line[std::size_t(x)] = GifPixelType(p.index(x, y + frame, colours));
            EGifPutLine(gif, line.data(), p.width);
        };
        // giflib takes lines in the order given, so interlaced rows are passed in pass order:
        // height 10 gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        if (o.interlaced) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < p.height; y += step[pass])
                    putRow(y);
        } else {
            for (int y = 0; y < p.height; ++y)
                putRow(y);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    Bytes bytes = readFile(path);
    std::filesystem::remove(path);
    // Byte 10 is the screen's packed field; clearing bit 7 drops the global table flag, and the 3
    // * colours table bytes after the 13-byte header are cut (768 bytes at 8 bits).
    if (stripGlobal) {
        bytes[10] &= 0x7F;
        bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + 3 * colours);
    }
    return bytes;
}

// Table entries store the hash's low byte as red; this moves it to the high byte: red is c & 0xFF,
// green the next byte, blue the third.
std::uint32_t gifColour(const Pattern& p, int i)
{
    const std::uint32_t c = hash(i, 777, p.seed);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

Bytes makeGifWithCodeSize(const Pattern& p, int codeSize)
{
    const auto le16 = [](Bytes& b, int v) { b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8)); };
    Bytes f{'G', 'I', 'F', '8', '9', 'a'};
    le16(f, p.width), le16(f, p.height);
    // Packed field 0xF7: a global table of 2^(7 + 1) = 256 entries; background index and aspect
    // byte are 0.
    f.insert(f.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = gifColour(p, i);
        f.insert(f.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    }
    // An image descriptor at (0, 0) covering the screen, with no local table and no interlace,
    // then the minimum code size.
    f.push_back(',');
    le16(f, 0), le16(f, 0), le16(f, p.width), le16(f, p.height);
    f.push_back(0);
    f.push_back(std::uint8_t(codeSize));

    // codeSize 2 gives 4 colours; 8 or more gives 256.
    const int colours = std::min(256, 1 << std::min(codeSize, 8));
    const int clear = 1 << codeSize, end = clear + 1;
    constexpr int kMaxCode = 4095;
    // Codes start one bit wider than codeSize; maxCode1 is the first code value that no longer
    // fits.
    int running = end + 1, bits = codeSize + 1, maxCode1 = 1 << bits;
    std::map<std::pair<int, int>, int> table;  // (prefix code, index) -> code
    Bytes data;
    std::uint64_t pending = 0;
    int pendingBits = 0;
    // Packs codes least significant bit first and writes out whole bytes. The width check comes
    // after writing, so the widening takes effect from the next code: with codeSize 2 codes start
    // at 3 bits and become 4 bits once running reaches 8.
    const auto output = [&](int code) {
        pending |= std::uint64_t(code) << pendingBits;
        pendingBits += bits;
        while (pendingBits >= 8) {
            data.push_back(std::uint8_t(pending));
            pending >>= 8;
            pendingBits -= 8;
        }
        if (running >= maxCode1 && code <= kMaxCode)
            maxCode1 = 1 << ++bits;
    };
    output(clear);
    // -1 means no string is pending yet; the first pixel starts one.
    int current = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int index = p.index(x, y, colours);
            if (current < 0) {
                current = index;
                continue;
            }
            // While (string, next index) is in the table, the string grows.
            if (const auto known = table.find({current, index}); known != table.end()) {
                current = known->second;
                continue;
            }
            // Writes the longest known string and starts a new one at this pixel.
            output(current);
            const int prefix = current;
            current = index;
            // At 4095 codes the table is full: a clear code is written at the current width and
            // widths and table restart, instead of adding an entry.
            if (running >= kMaxCode) {
                output(clear);
                running = end + 1, bits = codeSize + 1, maxCode1 = 1 << bits;
                table.clear();
            } else {
                table[{prefix, index}] = running++;
            }
        }
    // Flushes the last string, then the end code; leftover bits go out as one byte padded with
    // zeros.
    output(current);
    output(end);
    if (pendingBits > 0)
        data.push_back(std::uint8_t(pending));
    // Sub-blocks of at most 255 bytes, each led by its length: 600 bytes become 255, 255 and 90.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        f.push_back(std::uint8_t(n));
        f.insert(f.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    // An empty sub-block ends the data, and ';' ends the file.
    f.push_back(0);
    f.push_back(';');
    return f;
}

// Pattern colours with alpha 128 where x + y is a multiple of 3, converted to the requested format
// and encoded into memory by Qt's writer for format; throws when Qt cannot write it.
Bytes qtWritten(const Pattern& p, const char* format, int quality, int qimageFormat)
{
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int r, g, b;
            p.rgb(x, y, r, g, b);
            image.setPixel(x, y, qRgba(r, g, b, (x + y) % 3 == 0 ? 128 : 255));
        }
    // Indexed and mono targets use threshold dithering, so each pixel takes a nearest colour
    // without error diffusion.
    if (qimageFormat == QImage::Format_Indexed8 || qimageFormat == QImage::Format_Mono)
        image = image.convertToFormat(QImage::Format(qimageFormat), Qt::ThresholdDither);
    else
        image = image.convertToFormat(QImage::Format(qimageFormat));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("Qt cannot write the test picture");
    return Bytes(data.begin(), data.end());
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The whole file as bytes; a file that cannot be opened gives an empty vector.
Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// mkdtemp replaces the trailing XXXXXX in place, so it needs the string's writable buffer; throws
// if the folder cannot be made.
ScratchDir::ScratchDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "pw-picture-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a scratch folder");
    path_ = tmpl;
}

// Gives the owner full rights on the scratch folder before removing it, and uses the error_code
// overloads so the destructor never throws.
ScratchDir::~ScratchDir()
{
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

}  // namespace pwtest
