#pragma once
// The pixels a preview picks from a picture: a preview is never larger than
// the picture (the display enlarges it without smoothing, so small pictures
// and icons stay crisp) nor than the display; shrinking picks the pixel at
// the centre of each preview pixel's share of the picture. The readers fill
// it row by row, so only the picked pixels are ever kept.

#include "ColourSample.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pw::picture {

// The size of the display a preview is for.
struct PreviewSize {
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// A finished preview: opaque colours 0xFFRRGGBB, row by row. Empty (0 x 0)
// when the file shows none.
struct PreviewPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool isNull() const { return pixels.empty(); }
};

class PreviewGrid {
public:
    // For a picture of width x height pixels shown on a display of `display`.
    PreviewGrid(int width, int height, PreviewSize display);

    int width() const { return preview_.width; }
    int height() const { return preview_.height; }

    // The picture column or row a preview pixel shows.
    int sourceX(int x) const { return pick(x, pictureWidth_, width()); }
    int sourceY(int y) const { return pick(y, pictureHeight_, height()); }

    // The preview rows that show picture rows first..last: [begin, end).
    std::pair<int, int> rowsShowing(int first, int last) const;

    // Stores a colour, laid over `background` by its alpha as the warrior
    // reading does.
    void set(int x, int y, std::uint32_t argb, Rgb background);
    // Stores a colour already laid over the background.
    void setColour(int x, int y, Rgb colour);
    void fill(std::uint32_t argb, Rgb background);

    PreviewPixels take() { return std::move(preview_); }

private:
    static int pick(int at, int source, int shown)
    {
        return int((2 * std::int64_t(at) + 1) * source / (2 * std::int64_t(shown)));
    }

    int pictureWidth_;
    int pictureHeight_;
    PreviewPixels preview_;
};

}  // namespace pw::picture
