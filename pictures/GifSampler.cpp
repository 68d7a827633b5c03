// GIF: giflib reads the blocks up to the first frame, whose compressed rows
// are then expanded one by one (GifLzwRows) and only the five sample pixels
// are kept: the memory used is one row of the frame. Every row is expanded,
// because Qt's reader refuses a frame whose data is broken anywhere.
//
// How the decoded indices become colours follows Qt's GIF reader, so this
// reader and a full decode agree: the picture is the logical screen, the
// first frame is drawn at its offset over the background index (or over
// transparency when the frame has a transparent index), indices past the
// colour table read as transparent white, and an interlaced frame is placed
// row by row as Qt places it.

#include "GifSampler.h"

#include "GifLzwRows.h"
#include "PictureLimits.h"
#include "PictureStream.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace pw::picture {
namespace {

constexpr std::uint32_t kTransparentWhite = 0x00FFFFFF;

// What giflib reads the file through.
struct GifInput {
    explicit GifInput(const PictureFile& file) : stream(file) {}
    PictureStream stream;
    // The frame's LZW minimum code size, which giflib reads last of its
    // descriptor: giflib takes a size above 8 for a read failure, but the
    // codes are this reader's to cut (GifLzwRows), and Qt reads sizes up to
    // 12. giflib is shown 8 there, the real size is read from the file.
    std::int64_t codeSizeAt = -1;
};

int readGif(GifFileType* gif, GifByteType* out, int count)
{
    auto* in = static_cast<GifInput*>(gif->UserData);
    const std::int64_t at = in->stream.position();
    const std::int64_t got = std::max<std::int64_t>(0, in->stream.read(out, std::size_t(std::max(count, 0))));
    if (in->codeSizeAt >= at && in->codeSizeAt < at + got) {
        GifByteType& codeSize = out[in->codeSizeAt - at];
        codeSize = std::min<GifByteType>(codeSize, 8);
    }
    return int(got);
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
        return tooLarge(std::string("GIF too large: ") + gifMessage(code));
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

// The logical screen, as the file's header states it.
struct Screen {
    int width = 0, height = 0;
    bool hasGlobalMap = false;
    int globalColours = 0;  // counted even without a table
    int backgroundIndex = -1;
};

std::optional<SampleOutcome> readScreen(const PictureFile& file, Screen& screen)
{
    unsigned char head[13];
    if (!file.readAt(0, head, sizeof head))
        return failure(PictureError::Truncated, "the GIF header is cut short");
    screen.width = head[6] | (head[7] << 8);
    screen.height = head[8] | (head[9] << 8);
    screen.hasGlobalMap = head[10] & 0x80;
    screen.globalColours = 2 << (head[10] & 7);
    screen.backgroundIndex = screen.hasGlobalMap ? head[11] : -1;
    return std::nullopt;
}

// The blocks before the first frame: the last graphic control block gives
// the transparent index.
std::optional<SampleOutcome> readExtensions(GifFileType* gif, int& transparent)
{
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return gifFailure(gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE)
            return std::nullopt;
        if (type == TERMINATE_RECORD_TYPE)
            return failure(PictureError::Corrupt, "the GIF holds no picture");
        if (type != EXTENSION_RECORD_TYPE)
            return failure(PictureError::Corrupt, "GIF cannot be decoded: unknown block");
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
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
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return gifFailure(gif->Error);
        }
    }
}

// The frame's descriptor: position and size (8 bytes), flags, the local
// colour table the flags announce, then the code size, which giflib is
// shown at most 8 of.
std::optional<SampleOutcome> readDescriptor(GifFileType* gif, GifInput& in)
{
    const std::int64_t at = in.stream.position();
    unsigned char flags = 0;
    if (in.stream.file().readAt(at + 8, &flags, 1))
        in.codeSizeAt = at + 9 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return gifFailure(gif->Error);
    const GifImageDesc& frame = gif->Image;
    if (frame.Width < 1 || frame.Height < 1)
        return failure(PictureError::Corrupt, "the GIF's first frame is empty");
    return std::nullopt;
}

// The code size itself, which giflib has just read (the byte before the
// stream's position): below 2 decoders disagree on when the codes grow a
// bit wider; above 12 (codes are at most 12 bits) Qt refuses the frame.
std::optional<SampleOutcome> readCodeSize(const GifInput& in, int& codeSize)
{
    unsigned char size = 0;
    if (!in.stream.file().readAt(in.stream.position() - 1, &size, 1) || size < 2 || size > 12)
        return failure(PictureError::Corrupt, "GIF with an invalid LZW code size");
    codeSize = size;
    return std::nullopt;
}

// The picture's size: the screen, as far as Qt's reader believes it (an
// absurd screen with a small frame is not believed).
std::optional<SampleOutcome> believeScreen(Screen& screen, const GifImageDesc& frame)
{
    if (screen.width / 10 > std::max(frame.Width, kGifBelievedScreenSide))
        screen.width = -1;
    if (screen.height / 10 > std::max(frame.Height, kGifBelievedScreenSide))
        screen.height = -1;
    if (screen.width <= 0)
        screen.width = frame.Left + frame.Width;
    if (screen.height <= 0)
        screen.height = frame.Top + frame.Height;
    if (std::uint64_t(screen.width) * std::uint64_t(screen.height) >= std::uint64_t(kQtMaxPixels))
        return tooLarge("GIF of " + sideBySide(kQtMaxSide) + " pixels or more, which Qt's GIF reader refuses");
    return std::nullopt;
}

// How the frame's indices become colours (0xAARRGGBB), as in Qt's reader.
class FrameColours {
public:
    FrameColours(const GifFileType& gif, const Screen& screen, int transparent)
        : map_(gif.Image.ColorMap ? gif.Image.ColorMap : (screen.hasGlobalMap ? gif.SColorMap : nullptr)),
          colours_(gif.Image.ColorMap ? gif.Image.ColorMap->ColorCount : screen.globalColours), transparent_(transparent)
    {
    }

    bool tableTooShort() const { return map_ && map_->ColorCount < colours_; }
    int count() const { return colours_; }

    std::uint32_t operator()(int index) const
    {
        if (index > colours_)
            return kTransparentWhite;
        std::uint32_t c = 0;  // without any table, every index up to its size is clear black
        if (map_ && index == colours_) {
            c = kTransparentWhite;  // the slot just past the table
        } else if (map_) {
            const GifColorType& e = map_->Colors[index];
            c = 0xFF000000u | (std::uint32_t(e.Red) << 16) | (std::uint32_t(e.Green) << 8) | e.Blue;
        }
        return index == transparent_ ? (c & 0x00FFFFFFu) : c;
    }

private:
    const ColorMapObject* map_;
    int colours_;
    int transparent_;
};

// What shows where the frame does not reach.
std::optional<SampleOutcome> fillOutside(const Screen& screen, const GifImageDesc& frame, const FrameColours& colourOf,
                                         int transparent, std::uint32_t& fill)
{
    fill = 0;
    if (!(frame.Left || frame.Top || frame.Width < screen.width || frame.Height < screen.height))
        return std::nullopt;
    if (transparent >= 0)
        return std::nullopt;  // fully transparent
    if (screen.backgroundIndex >= 0) {
        if (frame.ColorMap && screen.backgroundIndex < colourOf.count())
            return failure(PictureError::Corrupt, "GIF whose background colour is undefined");
        fill = colourOf(screen.backgroundIndex);
    }
    return std::nullopt;
}

// Where each decoded row of the frame lands, as Qt's reader places it: the
// rows in order, or an interlaced frame in its four passes, where an early
// pass of an opaque frame is copied down over the rows still to come. Qt's
// row counter may leave the picture for good (a frame past its bottom or
// right edge); the rows decoded after that land nowhere.
class RowPlacement {
public:
    RowPlacement(const GifImageDesc& frame, const Screen& screen, bool opaque)
        : top_(frame.Top), bottom_(std::max(0, std::min(frame.Top + frame.Height, screen.height) - 1)),
          screenHeight_(screen.height), opaque_(opaque), y_(frame.Top), pass_(frame.Interlace ? 1 : 0),
          outside_(frame.Left >= screen.width || frame.Top >= screen.height)
    {
    }

    bool outside() const { return outside_; }
    // Qt's row counter points at a row of the picture.
    bool insideAfterLastRow() const { return !outside_ && y_ < screenHeight_; }

    // The picture rows [y, last] the row just decoded lands on; then on to
    // the next row.
    std::pair<int, int> place()
    {
        const int y = y_;
        int below = 0;
        switch (pass_) {
        case 0:
            y_ += 1;
            break;
        case 1:
            below = copiedBelow(7);
            y_ += 8;
            if (y_ > bottom_)
                endFirstPass();
            break;
        case 2:
            below = copiedBelow(3);
            y_ += 8;
            if (y_ > bottom_)
                endSecondPass();
            break;
        case 3:
            below = copiedBelow(1);
            y_ += 4;
            if (y_ > bottom_) {
                pass_ = 4;
                y_ = top_ + 1;
            }
            break;
        default:
            y_ += 2;
            break;
        }
        if (y_ >= screenHeight_)
            outside_ = true;
        return {y, y + below};
    }

private:
    // Rows an early pass copies its row onto: none with transparency.
    int copiedBelow(int rows) const { return opaque_ ? std::max(0, std::min(rows, bottom_ - y_)) : 0; }

    // Frames too short for a pass go on as Qt's reader goes on.
    void endFirstPass()
    {
        pass_ = 2;
        y_ = top_ + 4;
        if (y_ <= bottom_)
            return;
        // Qt stays in the second pass here (its stride of 8 rows, copying
        // 3), though from the third pass's first row: a quirk of its reader,
        // copied on purpose so that the rows land where Qt puts them.
        pass_ = 2;
        y_ = top_ + 2;
        if (y_ <= bottom_)
            return;
        // And a frame of two rows or fewer goes on as if not interlaced.
        pass_ = 0;
        y_ = top_ + 1;
    }

    void endSecondPass()
    {
        pass_ = 3;
        y_ = top_ + 2;
        if (y_ > bottom_)
            y_ = top_ + 1;
    }

    const int top_, bottom_, screenHeight_;
    const bool opaque_;
    int y_;
    int pass_;
    bool outside_;
};

// The first frame, read row by row: the five samples and, with a preview,
// its pixels.
class FirstFrame {
public:
    FirstFrame(const Screen& screen, const GifImageDesc& frame, const FrameColours& colourOf, int transparent)
        : screen_(screen), frame_(frame), colourOf_(colourOf), opaque_(transparent < 0),
          points_(samplePoints(screen.width, screen.height)), frameEnd_(std::min(frame.Left + frame.Width, screen.width))
    {
    }

    const std::array<SamplePoint, 5>& points() const { return points_; }

    void start(std::uint32_t fill, Rgb background, PreviewSize display, bool withPreview)
    {
        values_.fill(fill);
        background_ = background;
        if (!withPreview || display.isEmpty())
            return;
        grid_.emplace(screen_.width, screen_.height, display);
        grid_->fill(shown(fill), background);
        previewColumn_.resize(std::size_t(grid_->width()));
        for (int x = 0; x < grid_->width(); ++x) {
            const int sx = grid_->sourceX(x);
            previewColumn_[std::size_t(x)] = (sx >= frame_.Left && sx < frameEnd_) ? sx - frame_.Left : -1;
        }
    }

    // A decoded row that lands on picture rows y..last: only the sample and
    // preview pixels among them are kept.
    void draw(const std::uint8_t* line, int y, int last)
    {
        for (std::size_t i = 0; i < 5; ++i)
            if (points_[i].y >= y && points_[i].y <= last && points_[i].x >= frame_.Left && points_[i].x < frameEnd_)
                values_[i] = colourOf_(line[std::size_t(points_[i].x - frame_.Left)]);
        if (!grid_)
            return;
        const auto [begin, end] = grid_->rowsShowing(y, last);
        for (int py = begin; py < end; ++py)
            for (int px = 0; px < grid_->width(); ++px)
                if (const int fx = previewColumn_[std::size_t(px)]; fx >= 0)
                    grid_->set(px, py, shown(colourOf_(line[std::size_t(fx)])), background_);
    }

    ColourSample colours() const
    {
        ColourSample out;
        for (std::size_t i = 0; i < 5; ++i)
            out.colour[i] = overBackground(shown(values_[i]), background_);
        return out;
    }

    PreviewPixels takePreview() { return grid_ ? grid_->take() : PreviewPixels{}; }

private:
    // A pixel as it shows: an opaque frame shows no alpha at all.
    std::uint32_t shown(std::uint32_t c) const { return opaque_ ? (c | 0xFF000000u) : c; }

    const Screen& screen_;
    const GifImageDesc& frame_;
    const FrameColours& colourOf_;
    const bool opaque_;
    const std::array<SamplePoint, 5> points_;
    const int frameEnd_;
    Rgb background_ = 0;
    std::array<std::uint32_t, 5> values_{};
    std::optional<PreviewGrid> grid_;
    std::vector<int> previewColumn_;  // the frame column each preview column shows, or -1
};

// Expands every row of the frame and places it; then the data past its
// last row, which must not show.
std::optional<SampleOutcome> decodeRows(GifLzwRows& lzw, FirstFrame& frame, const GifImageDesc& desc, const Screen& screen,
                                        bool opaque)
{
    RowPlacement rows(desc, screen, opaque);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(desc.Width) + GifLzwRows::kRowSlack);
    for (std::int64_t row = 0; row < desc.Height; ++row) {
        if (auto fail = lzw.next(line.data()))
            return fail;
        if (rows.outside())
            continue;
        const auto [y, last] = rows.place();
        frame.draw(line.data(), y, last);
    }
    // Pixels past the frame's size land where Qt's row counter points next,
    // which for an interlaced frame may still be inside the picture.
    const bool extraPixelsShow = desc.Interlace ? rows.insideAfterLastRow()
                                                : (desc.Left < screen.width && desc.Top + desc.Height < screen.height);
    return lzw.finish(extraPixelsShow);
}

// The first frame, read row by row; with a display size, also its preview.
SampleOutcome readFirstFrame(const PictureFile& file, Rgb background, PreviewSize display, PreviewPixels* preview)
{
    Screen screen;
    if (auto fail = readScreen(file, screen))
        return *fail;
    GifInput in(file);
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&in, readGif, &error));
    if (!gif)
        return gifFailure(error);
    int transparent = -1;
    int codeSize = 0;
    if (auto fail = readExtensions(gif.get(), transparent))
        return *fail;
    if (auto fail = readDescriptor(gif.get(), in))
        return *fail;
    const GifImageDesc& desc = gif->Image;
    if (auto fail = believeScreen(screen, desc))
        return *fail;
    const FrameColours colourOf(*gif, screen, transparent);
    if (colourOf.tableTooShort())
        return failure(PictureError::Corrupt, "GIF colour table of the wrong size");
    std::uint32_t fill = 0;
    if (auto fail = fillOutside(screen, desc, colourOf, transparent, fill))
        return *fail;
    if (std::int64_t(desc.Height) * desc.Width > kMaxGifFramePixels)
        return tooLarge("GIF frame too large to decode");

    FirstFrame frame(screen, desc, colourOf, transparent);
    frame.start(fill, background, display, preview != nullptr);
    if (auto fail = readCodeSize(in, codeSize))
        return *fail;
    GifLzwRows lzw(in.stream, codeSize, desc.Width);
    if (auto fail = decodeRows(lzw, frame, desc, screen, transparent < 0))
        return *fail;

    SampleOutcome out;
    out.sample.width = screen.width;
    out.sample.height = screen.height;
    out.sample.points = frame.points();
    out.sample.colours = frame.colours();
    if (preview)
        *preview = frame.takePreview();
    return out;
}

}  // namespace

SampleOutcome sampleGif(const PictureFile& file, Rgb background)
{
    return readFirstFrame(file, background, PreviewSize{}, nullptr);
}

std::optional<SampleOutcome> gifVerdict(const PictureFile& file)
{
    SampleOutcome read = sampleGif(file, kWindowBackground);
    if (read.ok())
        return std::nullopt;
    return read;
}

PreviewPixels previewGif(const PictureFile& file, PreviewSize display, Rgb background, std::optional<SampleOutcome>* sample)
{
    PreviewPixels preview;
    SampleOutcome read = readFirstFrame(file, background, display, &preview);
    if (!read.ok())
        preview = PreviewPixels{};
    if (sample)
        *sample = std::move(read);
    return preview;
}

}  // namespace pw::picture
