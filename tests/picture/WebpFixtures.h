#pragma once
// WebP test pictures, still and animated, written with libwebp in the test.

#include "PictureFixtures.h"

namespace pwtest {

struct WebpOptions {
    bool lossless = false;
    int quality = 75;            // lossy
    bool alpha = false;          // varied alpha, some pixels fully transparent
    // An animation of two frames: the first `frameWidth` x `frameHeight` at
    // (left, top) of a canvas the size of the pattern (0 = the whole canvas).
    bool animated = false;
    int frameWidth = 0, frameHeight = 0, left = 0, top = 0;
    bool blend = true;           // the first frame blended over the canvas, or copied
};

Bytes makeWebp(const Pattern& p, const WebpOptions& o);

// The ARGB value the pattern gives pixel (x, y) of a WebP written with `o`
// (what a lossless picture stores exactly).
std::uint32_t webpPixel(const Pattern& p, const WebpOptions& o, int x, int y);

}  // namespace pwtest
