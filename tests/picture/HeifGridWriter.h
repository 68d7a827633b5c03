#pragma once
// HEIC grids as phones write their photos, built box by box from pictures
// that libheif's HEVC encoder codes one by one (libheif writes no grids
// itself): for the reader's tests and the picture benchmark.

#include <cstdint>
#include <optional>
#include <vector>

struct heif_context;
struct heif_error;

namespace pwtest {

using Bytes = std::vector<std::uint8_t>;

// A libheif error, thrown as the test's failure to write its picture.
void checkLibheif(const heif_error& e);
// The file a libheif context holds, as bytes.
Bytes writtenHeif(heif_context* ctx);

// One picture coded on its own: its NAL units (each after a 4-byte length),
// and its decoder setup box (hvcC) whole.
struct HevcCoded {
    Bytes data;
    Bytes hvcC;
};

// `pixels`: w x h, 3 bytes a pixel (RGB), or 1 (grey: an alpha plane).
HevcCoded encodeHevc(const std::uint8_t* pixels, int w, int h, int channels, int quality, const char* preset);

struct HeifGridParts {
    int columns = 1, rows = 1;
    int width = 0, height = 0;        // the picture the grid makes up
    int tileWidth = 0, tileHeight = 0;
    std::vector<HevcCoded> tiles;     // row by row
    std::optional<HevcCoded> alpha;   // a grey picture of width x height, the grid's alpha
    bool shareSetup = false;          // one hvcC for all tiles (they must be alike), as phones write
    bool descriptorInIdat = false;    // the grid's size in the meta box, as phones write, not in mdat
    int missingTile = -1;             // a tile the grid names, whose item is not in the file
    int tileOutsideFile = -1;         // a tile whose data is said to lie past the end of the file
};

struct HeifGridFile {
    Bytes bytes;
    std::vector<std::size_t> tileAt;  // where each tile's data starts in the file
};

HeifGridFile assembleHeifGrid(const HeifGridParts& parts);

}  // namespace pwtest
