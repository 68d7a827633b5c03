#pragma once
// HEIC (HEVC) and AVIF (AV1) test pictures, written with libheif's encoders
// in the test.

#include "HeifGridWriter.h"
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

// The pattern's w x h pixels from (x0, y0), coded on their own as a tile of
// a grid (past the picture's edge the pattern goes on).
HevcCoded encodeHeifTile(const Pattern& p, int x0, int y0, int w, int h);

// A HEIC grid of the pattern's picture, as phones write their photos:
// `columns` x `rows` tiles of tileWidth x tileHeight, each coded on its own,
// those of the last column and row reaching past the picture's edge when its
// size is no multiple of theirs.
HeifGridParts heifGridParts(const Pattern& p, int columns, int rows, int tileWidth, int tileHeight);

// The same with tiles that divide the picture exactly.
Bytes makeHeifGrid(const Pattern& p, int columns, int rows);

}  // namespace pwtest
