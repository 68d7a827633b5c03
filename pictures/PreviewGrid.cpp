/*
 * Sizes a preview to the smaller of picture and display, pre-filled opaque black; readers then
 * store each picked pixel laid over the background, and rowsShowing tells them which preview rows
 * a band of decoded rows feeds.
 */
#include "PreviewGrid.h"

#include "PictureSample.h"

#include <algorithm>

namespace pw::picture {

PreviewGrid::PreviewGrid(int width, int height, PreviewSize display) : pictureWidth_(width), pictureHeight_(height)
{
    preview_.width = std::max(0, std::min(width, display.width));
    // Clamped at zero, so an empty display gives an empty grid.
    preview_.height = std::max(0, std::min(height, display.height));
    preview_.pixels.assign(std::size_t(preview_.width) * std::size_t(preview_.height), 0xFF000000u);
}

std::pair<int, int> PreviewGrid::rowsShowing(int first, int last) const
{
    // sourceY grows with the row, so the rows are found by halving.
    const auto firstAtOrAfter = [this](int row) {
        int lo = 0, hi = height();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (sourceY(mid) < row)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // E.g. 10 picture rows in 2 preview rows pick rows 2 and 7, so rows 0..4 give [0, 1).
    return {firstAtOrAfter(first), firstAtOrAfter(last + 1)};
}

void PreviewGrid::setColour(int x, int y, Rgb colour)
{
    // Rgb keeps red in the low byte; repacked as 0xFFRRGGBB.
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    preview_.pixels[std::size_t(y) * std::size_t(preview_.width) + std::size_t(x)] = 0xFF000000u | r << 16 | g << 8 | b;
}

void PreviewGrid::set(int x, int y, std::uint32_t argb, Rgb background)
{
    setColour(x, y, overBackground(argb, background));
}

void PreviewGrid::fill(std::uint32_t argb, Rgb background)
{
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            set(x, y, argb, background);
}

}  // namespace pw::picture
