#pragma once
// TIFF test pictures in strips or tiles, of several colour layouts and
// compressions, written with libtiff in the test.

#include "PictureFixtures.h"

#include <cstdint>
#include <vector>

namespace pwtest {

struct TiffOptions {
    int photometric = 2;        // 0 white is zero, 1 black is zero, 2 RGB, 3 palette
    int bits = 8;               // 1, 8 or 16
    int samples = 3;            // 1, 3 or 4 (the fourth: alpha)
    bool associatedAlpha = false;  // with 4 samples: premultiplied alpha
    int compression = 1;        // 1 none, 5 LZW, 8 deflate, 32773 PackBits
    bool tiled = false;         // 16 x 16 tiles, else strips
    int rowsPerStrip = 3;
    bool separatePlanes = false;
    bool big = false;           // BigTIFF (64-bit offsets)
};

// The stored value of sample `c` of pixel (x, y), `bits` wide.
unsigned tiffSample(const Pattern& p, const TiffOptions& o, int x, int y, int c);

Bytes makeTiff(const Pattern& p, const TiffOptions& o, const std::filesystem::path& scratch);

// One field of a page written by hand: SHORT (3) or LONG (4) values.
struct TiffField {
    std::uint16_t tag;
    std::uint16_t type;
    std::vector<std::uint32_t> values;
};

// A little-endian classic TIFF of one page, `data` at offset 8 and the
// fields as given: for pages libtiff will not write (old-style JPEG, damaged
// or hostile fields).
Bytes rawTiff(const Bytes& data, std::vector<TiffField> fields);

}  // namespace pwtest
