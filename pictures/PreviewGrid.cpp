#include "PreviewGrid.h"

#include <algorithm>

namespace pw::picture {

PreviewGrid::PreviewGrid(int width, int height, QSize display)
    : pictureWidth_(width), pictureHeight_(height),
      image_(std::min(width, display.width()), std::min(height, display.height()), QImage::Format_RGB32)
{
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
    return {firstAtOrAfter(first), firstAtOrAfter(last + 1)};
}

void PreviewGrid::set(int x, int y, std::uint32_t argb, Rgb background)
{
    const Rgb c = compositeOver(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24),
                                background);
    setOpaque(x, y, int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void PreviewGrid::fill(std::uint32_t argb, Rgb background)
{
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            set(x, y, argb, background);
}

}  // namespace pw::picture
