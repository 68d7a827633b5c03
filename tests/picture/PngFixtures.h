#pragma once
// PNG test pictures of every colour type, bit depth and transparency,
// written with libpng in the test so that nothing binary is committed.

#include "PictureFixtures.h"

#include <vector>

namespace pwtest {

struct PngOptions {
    int colourType = 2;          // 0 grey, 2 colour, 3 palette, 4 grey + alpha, 6 colour + alpha
    int depth = 8;               // 1, 2, 4, 8, 16
    bool interlaced = false;
    bool transparentKey = false; // grey or colour types: the centre pixel's value becomes transparent
    int paletteSize = 0;         // palette pictures: 0 = every index the depth allows
    int transparentEntries = 0;  // palette pictures: entries with an alpha of their own
    bool indicesPastPalette = false;  // palette pictures: some pixels use indices the palette lacks
    bool gamma = false;          // a gAMA chunk of 1/1.8
    bool textAfterPixels = false;     // a text chunk between the pixel data and the end
    int rowsPerChunk = 0;        // split the pixel data into chunks of about that many rows (0: libpng's)
};

// The picture as stored, sample by sample (values of `depth` bits), for
// checking what a reader makes of it.
struct PngPicture {
    Bytes bytes;
    int channels = 0;
    std::vector<unsigned> samples;  // width * height * channels
};

PngPicture makePng(const Pattern& p, const PngOptions& o);

}  // namespace pwtest
