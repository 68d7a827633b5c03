#pragma once
// HEIC (HEVC) and AVIF (AV1) test pictures, written with libheif's encoders
// in the test.

#include "PictureFixtures.h"

namespace pwtest {

struct HeifOptions {
    bool av1 = false;       // AVIF instead of HEIC
    bool alpha = false;     // an alpha plane: some blocks transparent, some half
    int quality = 90;
};

// Blocks of 8 x 8 pixels of one colour, so that lossy coding keeps each
// sample pixel's colour close to the one written.
std::uint32_t heifPixel(const Pattern& p, const HeifOptions& o, int x, int y);

Bytes makeHeif(const Pattern& p, const HeifOptions& o);

// A HEIC grid, as phones write their photos: `columns` x `rows` tiles, each
// coded on its own, making up the pattern's picture (whose size they divide).
Bytes makeHeifGrid(const Pattern& p, int columns, int rows);

}  // namespace pwtest
