#include "TiffSampler.h"

#include "LibraryMessages.h"
#include "PictureReaders.h"
#include "WholeDecodeLimits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include <tiffio.h>

#include <QImage>
#include <vector>

namespace pw::picture {
namespace {

// libtiff reads through the game's own file, which never blocks; its
// complaints about damaged files go into the reason, never to a terminal.
struct Source {
    const PictureFile* file;
    std::int64_t position = 0;
};

tmsize_t sourceRead(thandle_t h, void* data, tmsize_t size)
{
    auto* s = static_cast<Source*>(h);
    const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(size, s->file->size() - s->position));
    if (n > 0 && !s->file->readAt(s->position, data, std::size_t(n)))
        return -1;
    s->position += n;
    return tmsize_t(n);
}

tmsize_t sourceWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t sourceSeek(thandle_t h, toff_t offset, int whence)
{
    auto* s = static_cast<Source*>(h);
    const std::int64_t base = whence == SEEK_CUR ? s->position : whence == SEEK_END ? s->file->size() : 0;
    s->position = base + std::int64_t(offset);
    return toff_t(s->position);
}

int sourceClose(thandle_t) { return 0; }
toff_t sourceSize(thandle_t h) { return toff_t(static_cast<Source*>(h)->file->size()); }
int noMap(thandle_t, void**, toff_t*) { return 0; }
void noUnmap(thandle_t, void*, toff_t) {}
// libtiff's name for the file in its messages, which the reasons leave out:
// the game names the file itself.
constexpr const char* kName = "picture";

// Only the first error is kept, for the reason; warnings are dropped.
int keepFirstError(TIFF*, void* user, const char*, const char* format, va_list args);
int dropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// An open first page, read through the game's own file. libtiff never
// allocates more at once than the largest piece the game reads.
class OpenTiff {
public:
    explicit OpenTiff(const PictureFile& file) : source_{&file}
    {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, keepFirstError, this);
        TIFFOpenOptionsSetWarningHandlerExtR(options, dropWarning, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxTiffPieceBytes + kLibtiffSlack));
        tiff_ = TIFFClientOpenExt(kName, "r", &source_, sourceRead, sourceWrite, sourceSeek, sourceClose, sourceSize,
                                  noMap, noUnmap, options);
        TIFFOpenOptionsFree(options);
    }
    ~OpenTiff()
    {
        if (tiff_)
            TIFFClose(tiff_);
    }
    OpenTiff(const OpenTiff&) = delete;
    OpenTiff& operator=(const OpenTiff&) = delete;
    TIFF* get() const { return tiff_; }

    // The failure `what`, with libtiff's first complaint when it made one.
    SampleOutcome failed(PictureError error, const std::string& what) const
    {
        return failure(error, firstError_.empty() ? what : what + " (" + firstError_ + ")");
    }

private:
    friend int keepFirstError(TIFF*, void*, const char*, const char*, va_list);
    // Room for libtiff's own bookkeeping beside the largest piece.
    static constexpr std::int64_t kLibtiffSlack = std::int64_t(1) << 20;

    Source source_;
    TIFF* tiff_ = nullptr;
    std::string firstError_;
};

int keepFirstError(TIFF*, void* user, const char*, const char* format, va_list args)
{
    auto* open = static_cast<OpenTiff*>(user);
    if (open->firstError_.empty()) {
        char text[512] = {};
        std::vsnprintf(text, sizeof text, format, args);
        std::string message = text;
        const std::string named = std::string(kName) + ": ";
        if (message.rfind(named, 0) == 0)
            message.erase(0, named.size());
        open->firstError_ = oneLine(message);
    }
    return 1;
}

template <class T>
T field(TIFF* tiff, ttag_t tag, T otherwise)
{
    T value{};
    return TIFFGetField(tiff, tag, &value) ? value : otherwise;
}

// Qt keeps greys, palettes, 16-bit and floating-point colour in pictures of
// their own kinds, read row by row; every other page it has libtiff turn
// into 8-bit colour (its "RGBA" interface), as this reader does strip by strip.
bool qtReadsThroughRgba(TIFF* tiff)
{
    const auto photometric = field<std::uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, 0xFFFF);
    const auto bits = field<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    const auto samples = field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    const bool floating = field<std::uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_VOID) == SAMPLEFORMAT_IEEEFP;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const bool black = photometric == PHOTOMETRIC_MINISBLACK, rgb = photometric == PHOTOMETRIC_RGB;
    const bool rowByRow = (grey && bits == 1 && samples == 1) || (black && bits == 8 && samples == 1)
                          || (black && bits == 16 && samples == 1 && !floating)
                          || ((grey || photometric == PHOTOMETRIC_PALETTE) && bits == 8 && samples == 1)
                          || (rgb && bits == 16) || (rgb && bits == 32 && floating);
    return !rowByRow;
}

// Qt holds the page premultiplied when it has a fourth sample described as
// alpha of either kind (libtiff then premultiplies it), and converting it to
// plain colour rounds each pixel by Qt's own vector or plain code, which
// depends on where the pixel lies in its row. A row of the same width with
// the pixel at the same place goes the same way.
std::uint32_t unpremultipliedAsQt(std::uint32_t argb, int x, int width)
{
    QImage row(width, 1, QImage::Format_ARGB32_Premultiplied);
    row.fill(0);
    row.setPixel(x, 0, argb);
    return row.convertToFormat(QImage::Format_ARGB32).pixel(x, 0);
}

// The first page's stated sizes against the game's limits, before anything
// is decoded or allocated: the page's pixels, and the largest piece read at
// once (a strip or tile as stored, the planes of it that are read together,
// and the same piece turned into colour).
std::optional<SampleOutcome> pageTooLarge(TIFF* tiff)
{
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
        return std::nullopt;
    if (std::int64_t(width) * std::int64_t(height) > kMaxWholeDecodePixels)
        return failure(PictureError::TooLarge, "TIFF page of more than 200 million pixels");
    const bool tiled = TIFFIsTiled(tiff);
    const double pieceWidth = tiled ? field<std::uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0) : width;
    const double pieceHeight = tiled ? field<std::uint32_t>(tiff, TIFFTAG_TILELENGTH, 0)
                                     : std::min(field<std::uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP, height), height);
    const double samples = field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    const double bits = field<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    const bool separate = field<std::uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE;
    // Planes apart are read up to four at a time (colour and alpha).
    const double storedBytes = pieceWidth * pieceHeight * std::ceil(bits * (separate ? std::min(samples, 4.0) : samples) / 8);
    const double colourBytes = pieceWidth * pieceHeight * 4;
    if (storedBytes > double(kMaxTiffPieceBytes) || colourBytes > double(kMaxTiffPieceBytes))
        return failure(PictureError::TooLarge, "TIFF strip or tile of more than "
                                                   + std::to_string(kMaxTiffPieceBytes >> 20) + " MB");
    return std::nullopt;
}

// The planes of a page stored plane by plane that libtiff's colour
// conversion reads, as it decides them: the colour planes and the alpha
// plane when it takes one; the others Qt never reads, and their damage does
// not matter.
std::vector<bool> planesRead(TIFF* tiff, std::uint16_t samples)
{
    std::vector<bool> read(samples, false);
    TIFFRGBAImage image{};
    char message[1024] = {};
    if (!TIFFRGBAImageBegin(&image, tiff, 0, message))
        return std::vector<bool>(samples, true);
    const std::uint16_t photometric = image.photometric;
    const int colours = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK
                                || photometric == PHOTOMETRIC_PALETTE
                            ? 1
                            : 3;
    for (int p = 0; p < colours && p < samples; ++p)
        read[std::size_t(p)] = true;
    if (image.alpha && colours < samples)
        read[std::size_t(colours)] = true;
    TIFFRGBAImageEnd(&image);
    return read;
}

// Qt has libtiff convert such a page whole without stopping at damage, and
// shows what it could not decode as black or leftovers: the game refuses a
// page with any piece Qt reads that does not decode, in the full decode too.
// The pieces are decoded on a handle of their own: decoding some of them
// changes what libtiff's colour conversion gives afterwards on the same
// handle (old-style JPEG keeps state between them).
std::optional<SampleOutcome> damagedPiece(const PictureFile& file)
{
    OpenTiff open(file);
    TIFF* tiff = open.get();
    if (!tiff)
        return open.failed(PictureError::Corrupt, "TIFF whose first page cannot be read");
    const bool tiled = TIFFIsTiled(tiff);
    const std::uint32_t pieces = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    const tmsize_t pieceBytes = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
    if (pieceBytes <= 0)
        return open.failed(PictureError::Corrupt, "TIFF data that cannot be decoded");
    const auto samples = field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    const bool separate = field<std::uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE;
    const std::vector<bool> read = separate ? planesRead(tiff, samples) : std::vector<bool>{true};
    const std::uint32_t perPlane = separate ? pieces / std::max<std::uint32_t>(samples, 1) : pieces;
    // Filled only as far as the data decodes, so a hostile page costs
    // what its data holds, not what its header claims.
    const std::unique_ptr<std::uint8_t[]> scratch(new std::uint8_t[std::size_t(pieceBytes)]);
    for (std::uint32_t piece = 0; piece < pieces; ++piece) {
        const std::size_t plane = perPlane ? piece / perPlane : 0;
        if (plane < read.size() && !read[plane])
            continue;
        const tmsize_t got = tiled ? TIFFReadEncodedTile(tiff, piece, scratch.get(), pieceBytes)
                                   : TIFFReadEncodedStrip(tiff, piece, scratch.get(), pieceBytes);
        if (got < 0)
            return open.failed(PictureError::Corrupt, "TIFF data that cannot be decoded");
    }
    return std::nullopt;
}

}  // namespace

std::optional<SampleOutcome> tiffSizeVerdict(const std::string& path)
{
    PictureFile file(path);
    OpenTiff tiff(file);
    if (file.isOpen() && tiff.get())
        return pageTooLarge(tiff.get());
    return std::nullopt;
}

std::optional<SampleOutcome> tiffVerdict(const std::string& path)
{
    SampleOutcome own = sampleTiff(path, kWindowBackground);
    if (!own.ok())
        return own;
    return std::nullopt;
}

SampleOutcome sampleTiff(const std::string& path, Rgb background)
{
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    OpenTiff open(file);
    TIFF* tiff = open.get();
    // Qt reads through the same libtiff, which cannot open this either.
    if (!tiff)
        return open.failed(PictureError::Corrupt, "TIFF whose first page cannot be read");
    if (auto tooLarge = pageTooLarge(tiff))
        return *tooLarge;
    std::uint32_t width = 0, height = 0;
    char message[1024] = {};
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height)
        || width == 0 || height == 0 || field<std::uint16_t>(tiff, TIFFTAG_PHOTOMETRIC, 0xFFFF) == 0xFFFF)
        return sampleWithQt(path, background);  // Qt's verdict on what libtiff reads without a size or colours
    const bool throughRgba = qtReadsThroughRgba(tiff);
    if (throughRgba) {
        if (!TIFFRGBAImageOK(tiff, message))
            return failure(PictureError::Corrupt, std::string("TIFF colour layout that cannot be shown: ") + message);
        if (auto damage = damagedPiece(file))
            return *damage;
    }
    // Pages turned by an orientation tag, and the kinds Qt reads row by row,
    // are left to Qt's reader.
    if (!throughRgba || field<std::uint16_t>(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) != ORIENTATION_TOPLEFT)
        return sampleWithQt(path, background);
    const std::int64_t pictureBytes = std::int64_t(width) * height * 4;
    if (TIFFIsTiled(tiff) && std::int64_t(TIFFTileSize64(tiff)) > pictureBytes)
        return failure(PictureError::Corrupt, "TIFF page smaller than one of its tiles");

    const auto samples = field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    const bool premultiplied = samples >= 4 && TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount
                               && extra[0] != EXTRASAMPLE_UNSPECIFIED;
    const bool alpha = samples >= 4;

    SampleOutcome out;
    out.sample.width = int(width);
    out.sample.height = int(height);
    out.sample.points = samplePoints(int(width), int(height));

    // The pieces (strips or tiles) holding a sample are read into colour;
    // every piece is decoded, as Qt's reader fails on damage anywhere.
    const bool tiled = TIFFIsTiled(tiff);
    const std::uint32_t tileWidth = tiled ? field<std::uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0) : width;
    const std::uint32_t pieceHeight = tiled ? field<std::uint32_t>(tiff, TIFFTAG_TILELENGTH, 0)
                                            : std::min(field<std::uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP, height), height);
    if (tileWidth == 0 || pieceHeight == 0)
        return failure(PictureError::Corrupt, "TIFF without a size for its pieces");
    std::vector<std::uint32_t> raster(std::size_t(tileWidth) * pieceHeight);
    std::array<bool, 5> done{};
    for (std::size_t i = 0; i < 5; ++i) {
        if (done[i])
            continue;
        const auto [sx, sy] = out.sample.points[i];
        const std::uint32_t top = std::uint32_t(sy) / pieceHeight * pieceHeight;
        const std::uint32_t left = tiled ? std::uint32_t(sx) / tileWidth * tileWidth : 0;
        const bool read = tiled ? TIFFReadRGBATileExt(tiff, left, top, raster.data(), 1)
                                : TIFFReadRGBAStripExt(tiff, top, raster.data(), 1);
        if (!read)
            return open.failed(PictureError::Corrupt, "TIFF data that cannot be decoded");
        // The piece comes bottom row first: a whole tile, or the rows a strip has.
        const std::uint32_t rows = tiled ? pieceHeight : std::min(pieceHeight, height - top);
        for (std::size_t j = i; j < 5; ++j) {
            const auto [x, y] = out.sample.points[j];
            if (std::uint32_t(y) < top || std::uint32_t(y) >= top + rows || std::uint32_t(x) < left
                || std::uint32_t(x) >= left + tileWidth)
                continue;
            const std::uint32_t abgr = raster[std::size_t(rows - 1 - (std::uint32_t(y) - top)) * tileWidth + (std::uint32_t(x) - left)];
            std::uint32_t argb = (alpha ? abgr & 0xFF000000u : 0xFF000000u) | (abgr & 0xFF) << 16 | (abgr & 0xFF00)
                                 | (abgr >> 16 & 0xFF);
            if (premultiplied)
                argb = unpremultipliedAsQt(argb, x, int(width));
            out.sample.colours.colour[j] =
                compositeOver(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF), int(argb >> 24), background);
            done[j] = true;
        }
    }
    return out;
}

}  // namespace pw::picture
