#include "WebpSampler.h"

#include "PictureReaders.h"
#include "WholeDecodeLimits.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

namespace pw::picture {
namespace {

struct DemuxerDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

// An animation's first frame is painted onto a transparent canvas, which
// takes each half-transparent pixel through premultiplied form and back, with
// roundings that differ between Qt's vector and plain code. Painting the same
// frame onto a canvas of the same size gives exactly the same colours.
QImage paintedOnCanvas(const WebPIterator& frame, const std::vector<std::uint8_t>& pixels, int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    const QImage image(pixels.data(), frame.width, frame.height, frame.width * 4, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    painter.setCompositionMode(frame.blend_method == WEBP_MUX_NO_BLEND ? QPainter::CompositionMode_Source
                                                                        : QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(frame.x_offset, frame.y_offset, frame.width, frame.height), image);
    painter.end();
    return canvas;
}

Rgb fromArgb(std::uint32_t c, Rgb background)
{
    return compositeOver(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF), int(c >> 24), background);
}

// The file read whole and its first frame found, before any decoding.
struct Parsed {
    std::vector<std::uint8_t> data;
    WebPBitstreamFeatures features{};
    std::unique_ptr<WebPDemuxer, DemuxerDeleter> demux;
    WebPIterator frame{};
    bool haveFrame = false;
    ~Parsed()
    {
        if (haveFrame)
            WebPDemuxReleaseIterator(&frame);
    }
};

// Failures a decode would meet before its first pixel, and the game's own
// refusals (`refusal` set): too large, or a sample pixel Qt never paints.
std::optional<SampleOutcome> parse(const std::string& path, Parsed& p, bool& refusal)
{
    refusal = false;
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    refusal = true;
    if (file.size() > kMaxWholeDecodeFileBytes)
        return failure(PictureError::TooLarge, "WebP file of more than 1 GiB");
    refusal = false;
    p.data.resize(std::size_t(file.size()));
    if (!file.readAt(0, p.data.data(), p.data.size()))
        return failure(PictureError::Unreadable, "cannot read the file");

    // Qt's reader first reads the features from (at most) the file's first 40 bytes.
    const VP8StatusCode headerStatus =
        WebPGetFeatures(p.data.data(), std::min(p.data.size(), sizeof(WebPBitstreamFeatures)), &p.features);
    if (headerStatus != VP8_STATUS_OK)
        return failure(headerStatus == VP8_STATUS_NOT_ENOUGH_DATA ? PictureError::Truncated : PictureError::Corrupt,
                       "WebP header that cannot be read");
    refusal = true;
    if (std::int64_t(p.features.width) * p.features.height > kMaxWholeDecodePixels)
        return failure(PictureError::TooLarge, "WebP of more than 200 million pixels");
    refusal = false;

    const WebPData whole{p.data.data(), p.data.size()};
    p.demux.reset(WebPDemux(&whole));
    if (!p.demux) {
        WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
        std::unique_ptr<WebPDemuxer, DemuxerDeleter> partial(WebPDemuxPartial(&whole, &state));
        if (state == WEBP_DEMUX_PARSING_HEADER || state == WEBP_DEMUX_PARSED_HEADER)
            return failure(PictureError::Truncated, "WebP cut short");
        return failure(PictureError::Corrupt, "WebP whose chunks cannot be read");
    }
    p.haveFrame = WebPDemuxGetFrame(p.demux.get(), 1, &p.frame) != 0;
    if (!p.haveFrame)
        return failure(PictureError::Corrupt, "WebP without a picture");
    refusal = true;
    if (std::int64_t(p.frame.width) * p.frame.height > kMaxWholeDecodePixels)
        return failure(PictureError::TooLarge, "WebP of more than 200 million pixels");
    if (p.features.has_animation && !p.features.has_alpha) {
        // Qt paints the first frame on a canvas it never clears when the file
        // says it has no alpha: a frame with alpha of its own is blended over
        // whatever memory held, and pixels outside the frame are that memory.
        WebPBitstreamFeatures frameFeatures{};
        if (WebPGetFeatures(p.frame.fragment.bytes, p.frame.fragment.size, &frameFeatures) == VP8_STATUS_OK
            && frameFeatures.has_alpha)
            return failure(PictureError::Corrupt, "WebP animation with an alpha frame on a canvas without alpha");
        for (const SamplePoint& s : samplePoints(p.features.width, p.features.height)) {
            const int x = s.x - p.frame.x_offset, y = s.y - p.frame.y_offset;
            if (x < 0 || y < 0 || x >= p.frame.width || y >= p.frame.height)
                return failure(PictureError::Corrupt, "WebP animation whose first frame leaves a sample pixel undrawn");
        }
    }
    refusal = false;
    return std::nullopt;
}

// The part of a frame that is decoded: libwebp decodes every macroblock row
// down to the crop's bottom, so the crop reaches the frame's bottom and damage
// anywhere in the data fails the file as a whole decode does. Its left and
// top edges are even (libwebp moves them there for the chroma planes) and a
// few pixels away from any sample, and so is its right edge: colours are
// upsampled from the chroma there as at a picture's edge.
struct FrameCrop {
    int left, top, width, height;
};

constexpr int kCropMargin = 8;

FrameCrop cropAroundSamples(const WebPIterator& frame, int canvasWidth, int canvasHeight)
{
    int minX = frame.width, minY = frame.height, maxX = 0;
    for (const SamplePoint& s : samplePoints(canvasWidth, canvasHeight)) {
        // Samples of an animation's canvas, in the frame (those outside it
        // are the canvas's own colour).
        const int x = std::clamp(s.x - frame.x_offset, 0, frame.width - 1);
        const int y = std::clamp(s.y - frame.y_offset, 0, frame.height - 1);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
    }
    const int left = std::max(0, minX - kCropMargin) & ~1;
    const int top = std::max(0, minY - kCropMargin) & ~1;
    const int right = std::min(frame.width, maxX + 1 + kCropMargin);
    return FrameCrop{left, top, right - left, frame.height - top};
}

}  // namespace

// Decodes the first frame; `refusal` tells a failure that is the game's own
// verdict (which the full decode shares) from one of the file.
static SampleOutcome decodeFirstFrame(const std::string& path, Rgb background, bool& refusal)
{
    Parsed p;
    if (auto fail = parse(path, p, refusal))
        return *fail;
    const WebPIterator& frame = p.frame;
    WebPBitstreamFeatures frameFeatures{};
    if (WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &frameFeatures) != VP8_STATUS_OK)
        return failure(PictureError::Corrupt, "WebP frame that cannot be read");
    const bool animated = p.features.has_animation;
    const bool alpha = p.features.has_alpha;
    // An animation with alpha is painted whole onto its canvas (below); any
    // other frame is decoded only from just above and left of its first
    // sample row and column to just right of its last column.
    const FrameCrop crop = animated && alpha ? FrameCrop{0, 0, frame.width, frame.height}
                                             : cropAroundSamples(frame, p.features.width, p.features.height);
    const std::size_t stride = std::size_t(crop.width) * 4;
    std::vector<std::uint8_t> pixels(stride * std::size_t(crop.height));
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return failure(PictureError::Corrupt, "WebP decoder that cannot start");
    config.options.use_cropping = 1;
    config.options.crop_left = crop.left;
    config.options.crop_top = crop.top;
    config.options.crop_width = crop.width;
    config.options.crop_height = crop.height;
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = int(stride);
    config.output.u.RGBA.size = pixels.size();
    const VP8StatusCode decoded = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    WebPFreeDecBuffer(&config.output);
    if (decoded != VP8_STATUS_OK)
        return failure(PictureError::Corrupt, "WebP data that cannot be decoded");
    // Pixel (x, y) of the frame, inside the crop: BGRA as decoded.
    const auto at = [&](int x, int y) {
        return pixels.data() + std::size_t(y - crop.top) * stride + std::size_t(x - crop.left) * 4;
    };
    const auto argbAt = [&](int x, int y) {
        const std::uint8_t* px = at(x, y);
        return std::uint32_t(alpha ? px[3] : 255) << 24 | std::uint32_t(px[2]) << 16 | std::uint32_t(px[1]) << 8 | px[0];
    };

    SampleOutcome out;
    if (animated && !alpha) {
        // Qt paints such a frame as opaque over a canvas it never cleared; a
        // sample pixel that the decoder gives an alpha below 255 all the same
        // comes out mixed with whatever memory held.
        for (const SamplePoint& s : samplePoints(p.features.width, p.features.height))
            if (at(s.x - frame.x_offset, s.y - frame.y_offset)[3] != 255) {
                refusal = true;
                return failure(PictureError::Corrupt, "WebP animation with an alpha frame on a canvas without alpha");
            }
    }
    out.sample.width = animated ? p.features.width : frame.width;
    out.sample.height = animated ? p.features.height : frame.height;
    out.sample.points = samplePoints(out.sample.width, out.sample.height);
    QImage canvas;
    if (animated && alpha)
        canvas = paintedOnCanvas(frame, pixels, out.sample.width, out.sample.height);
    for (std::size_t i = 0; i < 5; ++i) {
        const int x = out.sample.points[i].x - (animated ? frame.x_offset : 0);
        const int y = out.sample.points[i].y - (animated ? frame.y_offset : 0);
        std::uint32_t argb = 0;  // the transparent canvas
        if (!canvas.isNull())
            argb = canvas.pixel(out.sample.points[i].x, out.sample.points[i].y);
        else if (x >= 0 && y >= 0 && x < frame.width && y < frame.height)
            argb = argbAt(x, y);
        out.sample.colours.colour[i] = fromArgb(argb, background);
    }
    return out;
}

SampleOutcome sampleWebp(const std::string& path, Rgb background)
{
    bool refusal = false;
    return decodeFirstFrame(path, background, refusal);
}

std::optional<SampleOutcome> webpSizeVerdict(const std::string& path)
{
    Parsed p;
    bool refusal = false;
    auto fail = parse(path, p, refusal);
    if (fail && refusal && fail->error == PictureError::TooLarge)
        return fail;
    return std::nullopt;
}

std::optional<SampleOutcome> webpVerdict(const std::string& path)
{
    bool refusal = false;
    SampleOutcome out = decodeFirstFrame(path, kWindowBackground, refusal);
    if (refusal)
        return out;
    return std::nullopt;
}

}  // namespace pw::picture
