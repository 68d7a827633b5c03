#include "ColourSample.h"

namespace pw {

std::array<SamplePoint, 5> samplePoints(int width, int height)
{
    // Three quarters are taken of the exact quarter, then rounded down:
    // floor(3W/4), computed on 64 bits so no size can overflow.
    const auto threeQuarters = [](int n) {
        return static_cast<int>(static_cast<std::int64_t>(n) * 3 / 4);
    };
    const int qx = width / 4, qy = height / 4;
    const int tx = threeQuarters(width), ty = threeQuarters(height);
    return {{{qx, qy}, {width / 2, height / 2}, {tx, qy}, {qx, ty}, {tx, ty}}};
}

Rgb compositeOver(int red, int green, int blue, int alpha, Rgb background)
{
    if (alpha >= 255)
        return makeRgb(red, green, blue);
    const int bgR = static_cast<int>(background & 0xFF);
    const int bgG = static_cast<int>((background >> 8) & 0xFF);
    const int bgB = static_cast<int>((background >> 16) & 0xFF);
    if (alpha <= 0)
        return makeRgb(bgR, bgG, bgB);
    const auto mix = [alpha](int fg, int bg) { return (fg * alpha + bg * (255 - alpha) + 127) / 255; };
    return makeRgb(mix(red, bgR), mix(green, bgG), mix(blue, bgB));
}

}  // namespace pw
