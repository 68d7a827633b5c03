// GIF: giflib decodes the first frame row by row and only the five sample
// pixels are kept: the memory used is one row of the frame. Colours are
// looked up only up to the last sample row; the rest of the frame is still
// decoded, because Qt's reader refuses a frame whose data is broken anywhere.
//
// How the decoded indices become colours follows Qt's GIF reader, so this
// reader and a full decode agree: the picture is the logical screen, the
// first frame is drawn at its offset over the background index (or over
// transparency when the frame has a transparent index), indices past the
// colour table read as transparent white, and an interlaced frame is placed
// row by row as Qt places it.

#include "GifLzwRows.h"
#include "PictureReaders.h"
#include "PreviewGrid.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace pw::picture {
namespace {

constexpr std::uint32_t kTransparentWhite = 0x00FFFFFF;

// giflib asks for a few bytes at a time (a data block is at most 255), so
// the file is read in larger pieces.
struct Reader {
    const PictureFile* file;
    std::int64_t offset = 0;  // of the next byte giflib gets
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(64 * 1024);
    std::int64_t bufferStart = 0;
    std::size_t bufferSize = 0;
    // The frame's LZW minimum code size, which giflib reads last of its
    // descriptor: giflib takes a size above 8 for a read failure, but the
    // codes are this reader's to cut (GifLzwRows), and Qt reads sizes up to
    // 12. giflib is shown 8 there, the real size is read from the file.
    std::int64_t codeSizeAt = -1;
};

int readGif(GifFileType* gif, GifByteType* out, int count)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    int done = 0;
    while (done < count) {
        const std::int64_t inBuffer = reader->offset - reader->bufferStart;
        if (inBuffer < 0 || inBuffer >= std::int64_t(reader->bufferSize)) {
            const std::int64_t left = reader->file->size() - reader->offset;
            if (left <= 0)
                break;
            const std::size_t n = std::size_t(std::min<std::int64_t>(left, std::int64_t(reader->buffer.size())));
            if (!reader->file->readAt(reader->offset, reader->buffer.data(), n))
                break;
            reader->bufferStart = reader->offset;
            reader->bufferSize = n;
            continue;
        }
        const int n = int(std::min<std::int64_t>(count - done, std::int64_t(reader->bufferSize) - inBuffer));
        std::copy_n(reader->buffer.begin() + std::ptrdiff_t(inBuffer), n, out + done);
        if (reader->codeSizeAt >= reader->offset && reader->codeSizeAt < reader->offset + n) {
            GifByteType& codeSize = out[done + int(reader->codeSizeAt - reader->offset)];
            codeSize = std::min<GifByteType>(codeSize, 8);
        }
        done += n;
        reader->offset += n;
    }
    return done;
}

// giflib has no text for some codes (it returns a null pointer).
std::string gifMessage(int code)
{
    const char* text = GifErrorString(code);
    return text ? text : "error " + std::to_string(code);
}

SampleOutcome gifFailure(int code)
{
    switch (code) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
        return failure(PictureError::Truncated, std::string("GIF cut short: ") + gifMessage(code));
    case D_GIF_ERR_NOT_GIF_FILE:
        return failure(PictureError::NotAPicture, "not a GIF picture");
    case D_GIF_ERR_NOT_ENOUGH_MEM:
    case D_GIF_ERR_DATA_TOO_BIG:
        return failure(PictureError::TooLarge, std::string("GIF too large: ") + gifMessage(code));
    default:
        return failure(PictureError::Corrupt, std::string("GIF cannot be decoded: ") + gifMessage(code));
    }
}


struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The first frame, read row by row; with a display size, also its preview.
SampleOutcome readFirstFrame(const std::string& path, Rgb background, QSize display, QImage* preview)
{
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    unsigned char screen[13];
    if (!file.readAt(0, screen, sizeof screen))
        return failure(PictureError::Truncated, "the GIF header is cut short");
    int screenWidth = screen[6] | (screen[7] << 8);
    int screenHeight = screen[8] | (screen[9] << 8);
    const bool hasGlobalMap = screen[10] & 0x80;
    const int globalColours = 2 << (screen[10] & 7);  // counted even without a table
    const int backgroundIndex = hasGlobalMap ? screen[11] : -1;

    Reader reader{&file};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readGif, &error));
    if (!gif)
        return gifFailure(error);

    // Extensions before the first frame: the last graphic control block
    // gives the transparent index.
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return gifFailure(gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        if (type == TERMINATE_RECORD_TYPE)
            return failure(PictureError::Corrupt, "the GIF holds no picture");
        if (type != EXTENSION_RECORD_TYPE)
            return failure(PictureError::Corrupt, "GIF cannot be decoded: unknown block");
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
            return gifFailure(gif->Error);
        // Qt reads the first byte of a graphic control or application block
        // as its length and expects data after it even when it is 0.
        if (!block && (code == GRAPHICS_EXT_FUNC_CODE || code == APPLICATION_EXT_FUNC_CODE))
            return failure(PictureError::Corrupt, "GIF with an empty extension block");
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            if (block[0] < 4)
                return failure(PictureError::Corrupt, "GIF with a broken graphic control block");
            transparent = (block[1] & 1) ? block[4] : -1;
        }
        while (block) {
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                return gifFailure(gif->Error);
        }
    }
    // The descriptor: position and size (8 bytes), flags, the local colour
    // table the flags announce, then the code size.
    unsigned char flags = 0;
    if (file.readAt(reader.offset + 8, &flags, 1))
        reader.codeSizeAt = reader.offset + 9 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return gifFailure(gif->Error);

    const GifImageDesc& frame = gif->Image;
    const int left = frame.Left, top = frame.Top, frameWidth = frame.Width, frameHeight = frame.Height;
    if (frameWidth < 1 || frameHeight < 1)
        return failure(PictureError::Corrupt, "the GIF's first frame is empty");
    // An absurd screen with a small frame is not believed.
    if (screenWidth / 10 > std::max(frameWidth, 16384))
        screenWidth = -1;
    if (screenHeight / 10 > std::max(frameHeight, 16384))
        screenHeight = -1;
    if (screenWidth <= 0)
        screenWidth = left + frameWidth;
    if (screenHeight <= 0)
        screenHeight = top + frameHeight;
    if (std::uint64_t(screenWidth) * std::uint64_t(screenHeight) >= std::uint64_t(16384) * 16384)
        return failure(PictureError::TooLarge, "GIF of 16384 x 16384 pixels or more, which Qt's GIF reader refuses");

    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : (hasGlobalMap ? gif->SColorMap : nullptr);
    const int colours = frame.ColorMap ? frame.ColorMap->ColorCount : globalColours;
    if (map && map->ColorCount < colours)
        return failure(PictureError::Corrupt, "GIF colour table of the wrong size");
    const auto colourOf = [&](int index) -> std::uint32_t {
        if (index > colours)
            return kTransparentWhite;
        std::uint32_t c = 0;  // without any table, every index up to its size is clear black
        if (map && index == colours) {
            c = kTransparentWhite;  // the slot just past the table
        } else if (map) {
            const GifColorType& e = map->Colors[index];
            c = 0xFF000000u | (std::uint32_t(e.Red) << 16) | (std::uint32_t(e.Green) << 8) | e.Blue;
        }
        return index == transparent ? (c & 0x00FFFFFFu) : c;
    };

    // What shows where the frame does not reach.
    std::uint32_t fill = 0;
    if (left || top || frameWidth < screenWidth || frameHeight < screenHeight) {
        if (transparent >= 0) {
            fill = 0;  // fully transparent
        } else if (backgroundIndex >= 0) {
            if (frame.ColorMap && backgroundIndex < colours)
                return failure(PictureError::Corrupt, "GIF whose background colour is undefined");
            fill = colourOf(backgroundIndex);
        }
    }

    SampleOutcome out;
    out.sample.width = screenWidth;
    out.sample.height = screenHeight;
    out.sample.points = samplePoints(screenWidth, screenHeight);
    const auto& points = out.sample.points;
    std::array<std::uint32_t, 5> value;
    value.fill(fill);
    if (std::int64_t(frameHeight) * frameWidth > kMaxGifDecodePixels)
        return failure(PictureError::TooLarge, "GIF frame too large to decode");

    // A pixel as it shows: an opaque frame shows no alpha at all.
    const bool opaque = transparent < 0;
    const auto shown = [opaque](std::uint32_t c) { return opaque ? (c | 0xFF000000u) : c; };
    std::optional<PreviewGrid> grid;
    std::vector<int> previewColumn;  // the frame column each preview column shows, or -1
    if (preview && !display.isEmpty()) {
        grid.emplace(screenWidth, screenHeight, display);
        grid->fill(shown(fill), background);
        previewColumn.resize(std::size_t(grid->width()));
        for (int x = 0; x < grid->width(); ++x) {
            const int sx = grid->sourceX(x);
            previewColumn[std::size_t(x)] = (sx >= left && sx < std::min(left + frameWidth, screenWidth)) ? sx - left : -1;
        }
    }

    // giflib has just read the minimum code size, the byte before its
    // position. Below 2 decoders disagree on when the codes grow a bit wider;
    // above 12 (codes are at most 12 bits) Qt refuses the frame.
    unsigned char codeSize = 0;
    if (!file.readAt(reader.offset - 1, &codeSize, 1) || codeSize < 2 || codeSize > 12)
        return failure(PictureError::Corrupt, "GIF with an invalid LZW code size");
    GifLzwRows lzw(file, reader.offset, codeSize, frameWidth);

    // A decoded row lands on picture rows y..last (more than one where an
    // early pass of an interlaced frame is copied down over the rows still
    // to come); only the sample and preview pixels among them are kept.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(frameWidth) + GifLzwRows::kRowSlack);
    const int frameEnd = std::min(left + frameWidth, screenWidth);
    const auto draw = [&](int y, int last) {
        for (std::size_t i = 0; i < 5; ++i)
            if (points[i].y >= y && points[i].y <= last && points[i].x >= left && points[i].x < frameEnd)
                value[i] = colourOf(line[std::size_t(points[i].x - left)]);
        if (!grid)
            return;
        const auto [begin, end] = grid->rowsShowing(y, last);
        for (int py = begin; py < end; ++py)
            for (int px = 0; px < grid->width(); ++px)
                if (const int fx = previewColumn[std::size_t(px)]; fx >= 0)
                    grid->set(px, py, shown(colourOf(line[std::size_t(fx)])), background);
    };

    const int bottom = std::max(0, std::min(top + frameHeight, screenHeight) - 1);
    const bool interlaced = frame.Interlace;
    int y = top;
    int pass = interlaced ? 1 : 0;
    bool outside = left >= screenWidth || y >= screenHeight;
    // Qt refuses a frame whose compressed data is broken anywhere, so every
    // row is decoded (into the same row buffer) to reach the same verdict.
    for (std::int64_t row = 0; row < frameHeight; ++row) {
        if (auto fail = lzw.next(line.data()))
            return *fail;
        if (outside)
            continue;  // Qt's row counter has left the picture for good
        // Early passes of an interlaced frame are copied down over the rows
        // still to come, unless the frame has transparency.
        const auto copied = [&](int rows) { return opaque ? std::min(rows, bottom - y) : 0; };
        switch (pass) {
        case 0:
            draw(y, y);
            ++y;
            break;
        case 1:
            draw(y, y + std::max(0, copied(7)));
            y += 8;
            if (y > bottom) {
                pass = 2;
                y = top + 4;
                if (y > bottom) {
                    pass = 2;
                    y = top + 2;
                    if (y > bottom) {
                        pass = 0;
                        y = top + 1;
                    }
                }
            }
            break;
        case 2:
            draw(y, y + std::max(0, copied(3)));
            y += 8;
            if (y > bottom) {
                pass = 3;
                y = top + 2;
                if (y > bottom) {
                    pass = 3;
                    y = top + 1;
                }
            }
            break;
        case 3:
            draw(y, y + std::max(0, copied(1)));
            y += 4;
            if (y > bottom) {
                pass = 4;
                y = top + 1;
            }
            break;
        default:
            draw(y, y);
            y += 2;
            break;
        }
        if (y >= screenHeight)
            outside = true;
    }

    // Pixels past the frame's size land where Qt's row counter points next,
    // which for an interlaced frame may still be inside the picture.
    const bool extraPixelsShow = interlaced ? (!outside && y < screenHeight)
                                            : (left < screenWidth && top + frameHeight < screenHeight);
    if (auto fail = lzw.finish(extraPixelsShow))
        return *fail;

    for (std::size_t i = 0; i < 5; ++i) {
        const std::uint32_t c = shown(value[i]);
        out.sample.colours.colour[i] =
            compositeOver(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF), int(c >> 24), background);
    }
    if (grid)
        *preview = grid->take();
    return out;
}

}  // namespace

SampleOutcome sampleGif(const std::string& path, Rgb background)
{
    return readFirstFrame(path, background, QSize(), nullptr);
}

QImage previewGif(const std::string& path, QSize display, Rgb background, SampleOutcome* sample)
{
    QImage preview;
    SampleOutcome read = readFirstFrame(path, background, display, &preview);
    if (!read.ok())
        preview = QImage();
    if (sample)
        *sample = std::move(read);
    return preview;
}

}  // namespace pw::picture
