#pragma once
// The five pixels a warrior is read from, and their colours as 24-bit values
// R + 256 * G + 65536 * B.

#include <array>
#include <cstdint>

namespace pw {

using Rgb = std::uint32_t;  // R + 256 * G + 65536 * B

constexpr Rgb makeRgb(int r, int g, int b)
{
    return static_cast<Rgb>(r) + 256u * static_cast<Rgb>(g) + 65536u * static_cast<Rgb>(b);
}

// The colour transparent pixels take: the game's window background, which the
// game sets on its own palette so every front-end reads the same warrior.
constexpr Rgb kWindowBackground = makeRgb(240, 240, 240);

struct SamplePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const SamplePoint&, const SamplePoint&) = default;
};

// Upper left, centre, upper right, lower left, lower right of a picture of
// width x height pixels (both at least 1), counting from 0 at the top left.
std::array<SamplePoint, 5> samplePoints(int width, int height);

struct ColourSample {
    std::array<Rgb, 5> colour{};
    friend bool operator==(const ColourSample&, const ColourSample&) = default;
};

// A picture pixel as decoded (straight, not premultiplied, alpha) laid over
// the background colour, the way it shows on the game's drawing surface.
Rgb compositeOver(int red, int green, int blue, int alpha, Rgb background);

}  // namespace pw
