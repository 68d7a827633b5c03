#pragma once
// The pixels a preview picks from a picture: a preview is never larger than
// the picture (the display enlarges it without smoothing, so small pictures
// and icons stay crisp) nor than the display; shrinking picks the pixel at
// the centre of each preview pixel's share of the picture. The readers fill
// it row by row, so only the picked pixels are ever kept.

#include "ColourSample.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <utility>

namespace pw::picture {

class PreviewGrid {
public:
    // For a picture of width x height pixels shown on a display of `display`.
    PreviewGrid(int width, int height, QSize display);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    // The picture column or row a preview pixel shows.
    int sourceX(int x) const { return pick(x, pictureWidth_, width()); }
    int sourceY(int y) const { return pick(y, pictureHeight_, height()); }

    // The preview rows that show picture rows first..last: [begin, end).
    std::pair<int, int> rowsShowing(int first, int last) const;

    // Stores a colour, laid over `background` by its alpha as the warrior
    // reading does.
    void set(int x, int y, std::uint32_t argb, Rgb background);
    void setOpaque(int x, int y, int r, int g, int b)
    {
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = qRgb(r, g, b);
    }
    void fill(std::uint32_t argb, Rgb background);

    QImage take() { return std::move(image_); }

private:
    static int pick(int at, int source, int shown)
    {
        return int((2 * std::int64_t(at) + 1) * source / (2 * std::int64_t(shown)));
    }

    int pictureWidth_;
    int pictureHeight_;
    QImage image_;
};

}  // namespace pw::picture
