#pragma once
// A cheap look at the HEVC data of a HEIC grid's tile, without decoding it:
// the NAL units laid out as libheif hands them to its decoder, and the slice
// header of the one picture they hold, read against the tile's parameter
// sets. A whole decode refuses a grid when any tile's units overrun its data;
// the grid reader, which decodes only the tiles holding the warrior's pixels,
// checks the others this way.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace pw::picture {

// The parameter sets of a tile's decoder setup (its hvcC box), the fields a
// slice header's layout depends on.
struct HevcParameterSets {
    struct Sequence {
        bool separateColourPlanes = false;
        int chromaFormat = 1;
        int bitDepthLuma = 8;
        int widthInCtbs = 0, heightInCtbs = 0;
        bool sampleAdaptiveOffset = false;
    };
    struct Picture {
        int sequence = 0;
        bool dependentSlices = false;
        bool outputFlag = false;
        int extraSliceHeaderBits = 0;
        int initQp = 26;
        bool chromaQpOffsetsInSlices = false;
        bool tiles = false;
        int tileColumns = 1, tileRows = 1;
        bool entropySync = false;
        bool loopFilterAcrossSlices = false;
        bool deblockingOverride = false;
        bool deblockingDisabled = false;
        bool sliceHeaderExtension = false;
    };
    std::map<int, Sequence> sequences;
    std::map<int, Picture> pictures;
};

// nullopt when the box holds parameter sets this reader does not follow.
std::optional<HevcParameterSets> readHevcSetup(const std::uint8_t* box, std::size_t size);

enum class HevcTileVerdict {
    Fine,      // units within the data, one intra picture whose slice header reads as the decoder reads it
    CutShort,  // a unit's length runs past the tile's data: the decoder refuses the tile
    Unsure,    // anything else: only a decode can tell
};

// `read(offset, buffer, n)` reads n bytes of the tile's data (its extents
// joined), `size` long; false when they cannot be read.
using TileReader = std::function<bool(std::uint64_t offset, std::uint8_t* buffer, std::size_t n)>;

HevcTileVerdict checkHevcTile(const HevcParameterSets& sets, std::uint64_t size, const TileReader& read);

}  // namespace pw::picture
