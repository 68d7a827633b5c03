// PNG: libpng decodes the rows one at a time, as stored (no conversions),
// and only the pixels at the five sample points become colours. How they do
// follows Qt's PNG reader, so that this reader and a full decode agree: Qt
// keeps greys, palettes and 16-bit colours in pictures of their own kinds
// and turns them into 8-bit colours afterwards, each kind by its own rule
// (see pixelOf below).
//
// libpng is set up as Qt sets it up (the largest inflate window, libpng's
// default limits, the end of the file read the way Qt reads it) and the
// data is read through to the end chunk, so damage anywhere in the file
// fails here as it fails in Qt. Memory: a few rows.

#include "PngSampler.h"

#include "PictureReaders.h"
#include "PreviewGrid.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

namespace pw::picture {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::int64_t kMaxPngPixels = 400'000'000;

// The PNG's bytes: a whole file, or the stretch of one that holds it (an
// icon's image), read in large pieces.
struct Input {
    const PictureFile* file = nullptr;
    std::int64_t end = 0;     // past the PNG's last byte
    std::int64_t offset = 0;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kBufferSize);
    std::int64_t bufferStart = 0;
    std::size_t bufferSize = 0;
    bool readingEnd = false;  // past the pixel rows, reading the last chunks
    bool ranOut = false;
};

struct Decoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    Input input;
    std::string message;

    Decoder(const PictureFile& file, std::int64_t start, std::int64_t end)
    {
        input.file = &file;
        input.offset = input.bufferStart = start;
        input.end = end;
    }
    ~Decoder()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    SampleOutcome failed() const
    {
        if (input.ranOut)
            return failure(PictureError::Truncated, "PNG cut short");
        if (message.find("memory") != std::string::npos || message.find("exceeds") != std::string::npos)
            return failure(PictureError::TooLarge, "PNG too large to decode: " + message);
        return failure(PictureError::Corrupt, "PNG cannot be decoded: " + message);
    }
};

extern "C" {

// Reads as Qt's reader does, which forgives a file that ends without the
// checksum of its end chunk by making one up.
void readPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* d = static_cast<Decoder*>(png_get_io_ptr(png));
    Input& in = d->input;
    if (in.readingEnd && length == 4 && in.end - in.offset < 4) {
        static const unsigned char endCrc[4] = {0xae, 0x42, 0x60, 0x82};
        std::memcpy(data, endCrc, 4);
        in.offset = in.end;
        return;
    }
    while (length > 0) {
        const std::int64_t inBuffer = in.offset - in.bufferStart;
        if (inBuffer < 0 || inBuffer >= std::int64_t(in.bufferSize)) {
            const std::int64_t left = in.end - in.offset;
            const std::size_t n = std::size_t(std::clamp<std::int64_t>(left, 0, std::int64_t(in.buffer.size())));
            if (n == 0 || !in.file->readAt(in.offset, in.buffer.data(), n)) {
                in.ranOut = true;
                png_error(png, "Read Error");
            }
            in.bufferStart = in.offset;
            in.bufferSize = n;
            continue;
        }
        const std::size_t n = std::min<std::size_t>(length, in.bufferSize - std::size_t(inBuffer));
        std::memcpy(data, in.buffer.data() + inBuffer, n);
        data += n;
        length -= n;
        in.offset += std::int64_t(n);
    }
}

[[noreturn]] void pngError(png_structp png, png_const_charp message)
{
    static_cast<Decoder*>(png_get_error_ptr(png))->message = message ? message : "";
    std::longjmp(png_jmpbuf(png), 1);
}

void pngWarning(png_structp, png_const_charp) {}

}  // extern "C"

// 16-bit values become 8-bit ones as Qt converts them, rounded to nearest.
int to8(unsigned v) { return int((v + 128 - ((v + 128) >> 8)) >> 8); }

// How Qt holds the picture, by colour type, bit depth and transparency.
enum class Kind {
    GreyMono,      // 1-bit grey: black and white, either may be the transparent one
    Grey16,        // 16-bit grey
    Grey16Keyed,   // 16-bit grey with a transparent grey
    Grey8,         // 8-bit grey
    GreyIndexed,   // 2- and 4-bit grey, or 8-bit with a transparent grey: a table of greys
    PaletteMono,   // 1-bit palette
    Palette,       // 2- to 8-bit palette; indices past the palette read as index 0
    Colour16,      // 16-bit colour, grey with alpha or colour with alpha
    Colour8,       // 8-bit colour, grey with alpha or colour with alpha
};

struct Layout {
    int width = 0, height = 0, depth = 0, colourType = 0, channels = 0;
    bool interlaced = false;
    Kind kind = Kind::Colour8;
    bool keyed = false;           // a tRNS chunk Qt takes into account
    png_color_16 key{};           // the transparent grey or colour
    std::array<std::uint32_t, 256> table{};  // palette and table kinds: ARGB
    int tableSize = 0;
};

unsigned rawSample(const png_byte* row, int x, int channel, const Layout& L)
{
    if (L.depth == 8)
        return row[std::size_t(x) * std::size_t(L.channels) + std::size_t(channel)];
    if (L.depth == 16) {
        const png_byte* p = row + 2 * (std::size_t(x) * std::size_t(L.channels) + std::size_t(channel));
        return unsigned(p[0]) << 8 | p[1];
    }
    const int perByte = 8 / L.depth;
    const int shift = 8 - L.depth * (x % perByte + 1);
    return (row[std::size_t(x / perByte)] >> shift) & ((1u << L.depth) - 1);
}

std::uint32_t argb(int a, int r, int g, int b) { return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }

// The colour of pixel x of a row as stored, as Qt's reader and its
// conversion to 8-bit colour make it.
Rgb pixelOf(const png_byte* row, int x, const Layout& L, Rgb background)
{
    const auto fromArgb = [&](std::uint32_t c) {
        return compositeOver(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF), int(c >> 24), background);
    };
    switch (L.kind) {
    case Kind::GreyMono: {
        const unsigned v = rawSample(row, x, 0, L);
        const int grey = v ? 255 : 0;
        return compositeOver(grey, grey, grey, L.keyed && L.key.gray == v ? 0 : 255, background);
    }
    case Kind::Grey16: {
        const int grey = to8(rawSample(row, x, 0, L));
        return compositeOver(grey, grey, grey, 255, background);
    }
    case Kind::Grey16Keyed: {
        const unsigned v = rawSample(row, x, 0, L);
        const int grey = to8(v);
        return compositeOver(grey, grey, grey, v == L.key.gray ? 0 : 255, background);
    }
    case Kind::Grey8: {
        const int grey = int(rawSample(row, x, 0, L));
        return compositeOver(grey, grey, grey, 255, background);
    }
    case Kind::GreyIndexed:
    case Kind::PaletteMono:
        return fromArgb(L.table[rawSample(row, x, 0, L)]);
    case Kind::Palette: {
        unsigned index = rawSample(row, x, 0, L);
        if (int(index) >= L.tableSize)
            index = 0;
        return fromArgb(L.table[index]);
    }
    case Kind::Colour16: {
        const bool colour = L.colourType & PNG_COLOR_MASK_COLOR;
        const int r = to8(rawSample(row, x, 0, L));
        const int g = colour ? to8(rawSample(row, x, 1, L)) : r;
        const int b = colour ? to8(rawSample(row, x, 2, L)) : r;
        const int a = (L.colourType & PNG_COLOR_MASK_ALPHA) ? to8(rawSample(row, x, L.channels - 1, L)) : 255;
        return compositeOver(r, g, b, a, background);
    }
    case Kind::Colour8: {
        const bool colour = L.colourType & PNG_COLOR_MASK_COLOR;
        const int r = int(rawSample(row, x, 0, L));
        const int g = colour ? int(rawSample(row, x, 1, L)) : r;
        const int b = colour ? int(rawSample(row, x, 2, L)) : r;
        int a = (L.colourType & PNG_COLOR_MASK_ALPHA) ? int(rawSample(row, x, L.channels - 1, L)) : 255;
        // libpng compares the low bytes of the transparent colour.
        if (L.keyed && r == (L.key.red & 0xFF) && g == (L.key.green & 0xFF) && b == (L.key.blue & 0xFF))
            a = 0;
        return compositeOver(r, g, b, a, background);
    }
    }
    return background;
}

// Reads the header and works out how Qt holds the picture. Returns a
// failure for pictures the game does not read.
std::optional<SampleOutcome> readLayout(Decoder& d, Layout& L)
{
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(d.png, d.info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    L.width = int(width);
    L.height = int(height);
    L.depth = depth;
    L.colourType = colourType;
    L.channels = png_get_channels(d.png, d.info);
    L.interlaced = interlace != PNG_INTERLACE_NONE;
    if (std::int64_t(width) * std::int64_t(height) > kMaxPngPixels
        || std::int64_t(png_get_rowbytes(d.png, d.info)) * std::int64_t(height) > kMaxPngRowBytes)
        return failure(PictureError::TooLarge, "PNG of more than 400 million pixels or 1 GiB of pixel data");

    png_bytep transAlpha = nullptr;
    int numTrans = 0;
    png_color_16p transColour = nullptr;
    const bool hasTrns = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
    if (hasTrns)
        png_get_tRNS(d.png, d.info, &transAlpha, &numTrans, &transColour);
    if (transColour) {
        L.key = *transColour;
    }
    png_colorp palette = nullptr;
    int numPalette = 0;

    if (colourType == PNG_COLOR_TYPE_GRAY) {
        if (depth == 1) {
            L.kind = Kind::GreyMono;
            L.keyed = hasTrns && transColour;
        } else if (depth == 16) {
            L.kind = hasTrns ? Kind::Grey16Keyed : Kind::Grey16;
        } else if (depth == 8 && !hasTrns) {
            L.kind = Kind::Grey8;
        } else {
            L.kind = Kind::GreyIndexed;
            const int colours = depth < 8 ? 1 << depth : 256;
            L.tableSize = colours;
            for (int i = 0; i < colours; ++i) {
                const int c = i * 255 / (colours - 1);
                L.table[std::size_t(i)] = argb(255, c, c, c);
            }
            if (hasTrns && transColour && transColour->gray < colours)
                L.table[transColour->gray] = 0;
        }
    } else if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(d.png, d.info, &palette, &numPalette)
               && numPalette <= 256) {
        L.kind = depth == 1 ? Kind::PaletteMono : Kind::Palette;
        // A 1-bit picture starts with black and white, which the palette replaces.
        L.tableSize = depth == 1 ? 2 : numPalette;
        L.table[0] = argb(255, 0, 0, 0);
        L.table[1] = argb(255, 255, 255, 255);
        for (int i = 0; i < std::min(numPalette, L.tableSize); ++i) {
            const int alpha = (transAlpha && i < numTrans) ? transAlpha[i] : 255;
            L.table[std::size_t(i)] = argb(alpha, palette[i].red, palette[i].green, palette[i].blue);
        }
    } else if (depth == 16) {
        L.kind = Kind::Colour16;
        // Qt reads 16-bit colour with a transparent colour as if it had an
        // alpha channel, which it has not: the pixels come out shifted and
        // the right part of each row is never written.
        if (hasTrns && !(colourType & PNG_COLOR_MASK_ALPHA))
            return failure(PictureError::Corrupt, "16-bit PNG with a transparent colour, which cannot be shown as stored");
    } else {
        L.kind = Kind::Colour8;
        L.keyed = hasTrns && transColour && !(colourType & PNG_COLOR_MASK_ALPHA);
    }
    return std::nullopt;
}

// Starts libpng as Qt's reader starts it.
bool start(Decoder& d)
{
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, pngError, pngWarning);
    if (!d.png)
        return false;
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    png_set_option(d.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    // Texts, colour profiles and other notes change no pixel and, damaged,
    // fail no file; libpng would allocate (and clear) the whole length a
    // chunk claims, and inflate compressed ones, before reading them. They
    // are passed over unread, their checksums still checked.
    static const png_byte kNotes[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL\0";
    png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_NEVER, kNotes, 8);
    d.info = png_create_info_struct(d.png);
    d.endInfo = png_create_info_struct(d.png);
    if (!d.info || !d.endInfo)
        return false;
    png_set_read_fn(d.png, &d, readPng);
    return true;
}

// A chunk before the end chunk that claims more bytes than the file has
// left: the file is cut short, which decoding would find only after
// allocating the claimed length.
std::optional<SampleOutcome> overlongChunk(const PictureFile& file, std::int64_t start, std::int64_t end)
{
    std::int64_t at = start + 8;
    unsigned char head[8];
    while (at + 8 <= end && file.readAt(at, head, 8)) {
        const std::int64_t length = std::int64_t(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            break;
        if (at + 12 + length > end)
            return failure(PictureError::Truncated, "PNG cut short: a chunk runs past the end of the file");
        at += 12 + length;
    }
    return std::nullopt;
}

// Everything from the header to the end chunk. With `preview` set, the
// preview's pixels are picked from the rows in the same pass (pictures that
// are not interlaced; for the others `preview` is left empty).
SampleOutcome run(Decoder& d, Rgb background, std::optional<PreviewGrid>* preview = nullptr, QSize display = {})
{
    SampleOutcome out;
    Layout L;
    std::vector<png_byte> scratch;
    std::vector<std::vector<png_byte>> sampleRows;  // interlaced pictures

    if (!start(d))
        return failure(PictureError::TooLarge, "cannot start the PNG decoder");
    if (setjmp(png_jmpbuf(d.png)))
        return d.failed();
    png_read_info(d.png, d.info);
    if (auto refusal = readLayout(d, L))
        return *refusal;

    const int passes = png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    out.sample.width = L.width;
    out.sample.height = L.height;
    out.sample.points = samplePoints(L.width, L.height);
    const std::array<int, 3> rows = {out.sample.points[0].y, out.sample.points[1].y, out.sample.points[4].y};
    const auto keep = [&](int y, const png_byte* row) {
        for (std::size_t i = 0; i < 5; ++i)
            if (out.sample.points[i].y == y)
                out.sample.colours.colour[i] = pixelOf(row, out.sample.points[i].x, L, background);
    };
    scratch.assign(png_get_rowbytes(d.png, d.info), 0);

    if (passes <= 1) {
        if (preview)
            preview->emplace(L.width, L.height, display);
        for (int y = 0; y < L.height; ++y) {
            png_read_row(d.png, scratch.data(), nullptr);
            if (y == rows[0] || y == rows[1] || y == rows[2])
                keep(y, scratch.data());
            if (preview) {
                PreviewGrid& grid = **preview;
                const auto [first, end] = grid.rowsShowing(y, y);
                for (int py = first; py < end; ++py)
                    for (int px = 0; px < grid.width(); ++px) {
                        const Rgb c = pixelOf(scratch.data(), grid.sourceX(px), L, background);
                        grid.setOpaque(px, py, int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
                    }
            }
        }
    } else {
        // Every pass adds pixels to the rows; the sample rows are kept whole
        // until the last pass has filled them in.
        sampleRows.assign(3, std::vector<png_byte>(scratch.size(), 0));
        const auto target = [&](int y) {
            for (std::size_t i = 0; i < 3; ++i)
                if (rows[i] == y)
                    return sampleRows[i].data();
            return scratch.data();
        };
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < L.height; ++y)
                png_read_row(d.png, target(y), nullptr);
        for (int y : rows)
            keep(y, target(y));
    }
    d.input.readingEnd = true;
    png_read_end(d.png, d.endInfo);
    return out;
}

// Only the game's own refusals: damage is left for Qt's decode to find.
// `headerRead` tells whether libpng accepted the header.
std::optional<SampleOutcome> headerRefusal(Decoder& d, bool& headerRead)
{
    Layout L;
    headerRead = false;
    if (!start(d))
        return std::nullopt;
    if (setjmp(png_jmpbuf(d.png)))
        return std::nullopt;
    png_read_info(d.png, d.info);
    headerRead = true;
    return readLayout(d, L);
}

}  // namespace

QImage previewPng(const std::string& path, QSize display, Rgb background, SampleOutcome* samples)
{
    PictureFile file(path);
    if (!file.isOpen() || display.isEmpty())
        return QImage();
    auto decoder = std::make_unique<Decoder>(file, 0, file.size());
    std::optional<PreviewGrid> grid;
    SampleOutcome out = run(*decoder, background, &grid, display);
    if (!out.ok())
        return QImage();
    if (!grid)  // interlaced: every pass adds to every row
        return previewWithQt(path, display, background);
    if (samples)
        *samples = std::move(out);
    return grid->take();
}

SampleOutcome samplePng(const std::string& path, Rgb background)
{
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    return samplePngAt(file, 0, file.size(), background);
}

SampleOutcome samplePngAt(const PictureFile& file, std::int64_t start, std::int64_t length, Rgb background)
{
    auto decoder = std::make_unique<Decoder>(file, start, start + length);
    return run(*decoder, background);
}

std::optional<SampleOutcome> pngVerdict(const std::string& path)
{
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    return pngVerdictAt(file, 0, file.size());
}

std::optional<SampleOutcome> pngVerdictAt(const PictureFile& file, std::int64_t start, std::int64_t length)
{
    auto decoder = std::make_unique<Decoder>(file, start, start + length);
    bool headerRead = false;
    if (auto refusal = headerRefusal(*decoder, headerRead))
        return refusal;
    return headerRead ? overlongChunk(file, start, start + length) : std::nullopt;
}

}  // namespace pw::picture
