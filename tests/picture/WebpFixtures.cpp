/*
 * Encodes WebP test pictures with libwebp. webpPixel gives each pixel an ARGB value from the
 * pattern, mixing in alpha when asked. encodeFrame turns a rectangle of those pixels into one
 * still bitstream. makeWebp returns that still, or muxes two frames into an animation: the first
 * cut from canvas position (left, top), the second from the pattern with its seed raised by one.
 */
#include "WebpFixtures.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <stdexcept>
#include <vector>

namespace pwtest {

std::uint32_t webpPixel(const Pattern& p, const WebpOptions& o, int x, int y)
{
    int r, g, b;
    p.rgb(x, y, r, g, b);
    int a = 255;
    if (o.alpha) {
        // Alpha cycles every five steps along diagonals: k = 0 is fully transparent, k = 1 fully
        // opaque, and the rest take the low byte of 3r + b. Pixel (1, 1) gives k = 10 % 5 = 0;
        // pixel (0, 2) gives 6 % 5 = 1.
        const int k = (x * 7 + y * 3) % 5;
        a = k == 0 ? 0 : k == 1 ? 255 : (r * 3 + b) & 0xFF;
    }
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

namespace {

Bytes encodeFrame(const Pattern& p, const WebpOptions& o, int left, int top, int w, int h)
{
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels are read at canvas coordinates shifted by (left, top), so a sub-frame carries
            // the same colours as that part of the canvas.
            const std::uint32_t c = webpPixel(p, o, left + x, top + y);
            std::uint8_t* px = rgba.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            // Reorders ARGB into R, G, B, A bytes for libwebp's RGBA and RGBX importers.
            px[0] = std::uint8_t(c >> 16), px[1] = std::uint8_t(c >> 8), px[2] = std::uint8_t(c), px[3] = std::uint8_t(c >> 24);
        }
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        throw std::runtime_error("libwebp cannot start");
    config.lossless = o.lossless;
    config.quality = float(o.quality);
    config.exact = 1;  // keep the colour of fully transparent pixels
    picture.use_argb = o.lossless;
    picture.width = w;
    picture.height = h;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool imported = o.alpha ? WebPPictureImportRGBA(&picture, rgba.data(), w * 4)
                                  : WebPPictureImportRGBX(&picture, rgba.data(), w * 4);
    const bool encoded = imported && WebPEncode(&config, &picture);
    // The output is copied out before the writer is cleared. The picture and writer are both freed
    // before any failure is thrown.
    Bytes bytes(writer.mem, writer.mem + writer.size);
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    if (!encoded)
        throw std::runtime_error("libwebp cannot write the test picture");
    return bytes;
}

}  // namespace

Bytes makeWebp(const Pattern& p, const WebpOptions& o)
{
    if (!o.animated)
        return encodeFrame(p, o, 0, 0, p.width, p.height);
    // A frame size of 0 means the whole canvas.
    const int fw = o.frameWidth ? o.frameWidth : p.width, fh = o.frameHeight ? o.frameHeight : p.height;
    const Bytes first = encodeFrame(p, o, o.left, o.top, fw, fh);
    Pattern other = p;
    other.seed += 1;
    const Bytes second = encodeFrame(other, o, 0, 0, p.width, p.height);

    WebPMux* mux = WebPMuxNew();
    WebPMuxAnimParams params{0xFF336699u, 0};
    WebPMuxSetAnimationParams(mux, &params);
    WebPMuxSetCanvasSize(mux, p.width, p.height);
    WebPMuxFrameInfo frame{};
    frame.bitstream = WebPData{first.data(), first.size()};
    frame.x_offset = o.left;
    frame.y_offset = o.top;
    frame.duration = 100;
    frame.id = WEBP_CHUNK_ANMF;
    frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
    frame.blend_method = o.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
    // Frames are pushed with copy_data set, so the mux keeps its own copies. The second frame
    // reuses these settings at offset 0 and is pushed only if the first push succeeded.
    WebPMuxError pushed = WebPMuxPushFrame(mux, &frame, 1);
    frame.bitstream = WebPData{second.data(), second.size()};
    frame.x_offset = frame.y_offset = 0;
    if (pushed == WEBP_MUX_OK)
        pushed = WebPMuxPushFrame(mux, &frame, 1);
    WebPData assembled{};
    // Assembly runs only after both pushes succeed; otherwise the first push error is kept for the
    // check below.
    const WebPMuxError done = pushed == WEBP_MUX_OK ? WebPMuxAssemble(mux, &assembled) : pushed;
    Bytes bytes(assembled.bytes, assembled.bytes + assembled.size);
    // The assembled bytes are copied before the data and the mux are released, so nothing stays
    // allocated when the error is thrown.
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    if (done != WEBP_MUX_OK)
        throw std::runtime_error("libwebp cannot write the test animation");
    return bytes;
}

}  // namespace pwtest
