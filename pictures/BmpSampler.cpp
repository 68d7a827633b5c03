// BMP: the five samples are read straight from the file at the offsets the
// headers give; run-length encoded bitmaps are played through keeping only
// the five sample pixels.

#include "BmpLayout.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace pw::picture {
namespace {

// The palette indices of the five samples of a run-length encoded bitmap; a
// sample byte that the stream never writes would hold leftover memory in
// Qt's picture, and the game refuses such a file.
std::optional<SampleOutcome> rleSamples(const PictureFile& file, const BmpLayout& L,
                                        const std::array<SamplePoint, 5>& points, std::array<int, 5>& index)
{
    // The samples are handed to the run-length play sorted by their address in the bitmap; each
    // result comes back in that sorted slot, and order[k] maps slot k back to its sample.
    std::array<std::size_t, 5> order{};
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::array<std::int64_t, 5> address{};
    for (std::size_t i = 0; i < 5; ++i)
        address[i] = RleTargets::addressOf(L, points[i].x, points[i].y);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return address[a] < address[b]; });
    RleTargets targets;
    for (std::size_t i : order)
        targets.address.push_back(address[i]);
    const RlePlay play = playRle(file, L, targets);
    if (play.failure)
        return play.failure;
    for (std::size_t k = 0; k < 5; ++k) {
        // A negative index is a sample the stream never wrote, so the whole file fails rather than
        // giving four of five colours.
        if (targets.index[k] < 0)
            return undrawnSample(play);
        index[order[k]] = targets.index[k];
    }
    // Nullopt means all five entries of `index` were written.
    return std::nullopt;
}

}  // namespace

SampleOutcome refused(const std::string& path)
{
    PictureFile file(path);
    unsigned char magic[2] = {0, 0};
    // Only a file whose first two bytes are "BM" gets its headers checked, and their failure
    // becomes the reason; a file that cannot be opened, is shorter than two bytes or has headers
    // that parse gets the general text below.
    if (file.isOpen() && file.readAt(0, magic, 2) && magic[0] == 'B' && magic[1] == 'M') {
        BmpLayout L;
        if (auto fail = parseBmp(file, L))
            return *fail;
    }
    return failure(PictureError::NotAPicture, "not a picture of a kind the game reads (BMP, GIF, JPEG, ICO, PNG, WebP, TIFF, HEIC, AVIF)");
}

std::optional<SampleOutcome> bmpVerdict(const std::string& path)
{
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    BmpLayout L;
    if (auto fail = parseBmp(file, L))
        return fail;
    // For run-length data the stream is played only for its verdict: the indices are dropped and
    // only an undrawn sample or a play failure matters.
    if (L.rle()) {
        std::array<int, 5> indices{};
        return rleSamples(file, L, samplePoints(L.width, L.height), indices);
    }
    if (!L.rowsComplete(file))
        return failure(PictureError::Truncated, "the file ends before the BMP's last pixel row");
    return std::nullopt;
}

SampleOutcome sampleBmp(const std::string& path, Rgb background)
{
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    BmpLayout L;
    if (auto fail = parseBmp(file, L))
        return *fail;
    SampleOutcome out;
    out.sample.width = L.width;
    out.sample.height = L.height;
    out.sample.points = samplePoints(L.width, L.height);
    std::array<std::uint32_t, 5> argb{};
    if (L.rle()) {
        std::array<int, 5> indices{};
        if (auto fail = rleSamples(file, L, out.sample.points, indices))
            return *fail;
        for (std::size_t i = 0; i < 5; ++i)
            argb[i] = rleArgb(L, indices[i]);
    } else {
        // Uncompressed rows are checked against the file's length before any pixel is read.
        if (!L.rowsComplete(file))
            return failure(PictureError::Truncated, "the file ends before the BMP's last pixel row");
        for (std::size_t i = 0; i < 5; ++i) {
            const SamplePoint p = out.sample.points[i];
            unsigned char b[4] = {0, 0, 0, 0};
            // A pixel of 8 bits or fewer lies within one byte and pixelArgb picks it out by x;
            // wider pixels take bits / 8 bytes. The offset is x * bits / 8 in 64 bits, e.g. x = 5
            // at 4 bits gives byte 2.
            const std::size_t n = L.bits <= 8 ? 1 : std::size_t(L.bits / 8);
            if (!file.readAt(L.rowOffset(p.y) + (std::int64_t(p.x) * L.bits) / 8, b, n))
                return failure(PictureError::Truncated, "the file ends before the BMP's last pixel row");
            argb[i] = pixelArgb(L, b, p.x);
        }
    }
    // Each value is alpha in the top byte, then red, green and blue, composited over the
    // background.
    for (std::size_t i = 0; i < 5; ++i)
        out.sample.colours.colour[i] = compositeOver(int((argb[i] >> 16) & 0xFF), int((argb[i] >> 8) & 0xFF),
                                                     int(argb[i] & 0xFF), int(argb[i] >> 24), background);
    return out;
}

}  // namespace pw::picture
