#pragma once
// HEIC grids, as phones store their photos (tiles of 512 x 512 pixels, each
// coded on its own): the five sample pixels read by decoding only the tiles
// that hold them.

#include "PictureSample.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace pw::picture {

class PictureFile;

// The warrior's samples of a HEIC grid whose layout this reader follows: an
// HEVC grid without alpha, tiles alike (one size, one decoder setup, no turn
// or crop of their own) that just cover the picture. The tiles holding the
// samples are decoded by libheif, each as the whole-grid decode decodes it,
// so their pixels are the whole decode's. The other tiles get a cheap look
// that refuses the grid as the whole decode does when their data is missing
// or lies outside the file, or their units overrun it; a tile whose data or
// slice header that look cannot vouch for sends the picture to the whole
// decode. Only damage deep inside the coded data of a tile that holds no
// sample goes unseen.
//
// nullopt: not such a grid, or the look was unsure: decode the picture whole.
// `everyTile` decodes every tile instead of those holding samples (for the
// fuzzer, to tell that difference from a fault of this reader).
std::optional<SampleOutcome> sampleHeifGrid(const PictureFile& file, Rgb background, bool everyTile = false);

// What a primary grid's own data states: libheif allocates the size it
// states to decode the grid whole, whatever size the grid's properties give.
struct HeifGridStatement {
    enum class Kind {
        NoGrid,     // the primary image is no grid
        Stated,     // a grid, of width x height
        Uncertain,  // a grid, or maybe one, whose size cannot be read here
    } kind = Kind::NoGrid;
    std::uint32_t width = 0, height = 0;
};
HeifGridStatement heifGridStatedSize(const PictureFile& file);

}  // namespace pw::picture
