#pragma once
// The item boxes of a HEIF file's meta box, read by the game itself: which
// item is the primary image, the type of every item and where its data lies,
// the references between items and each item's properties. libheif gives no
// access to a grid's tiles, so the grid reader finds them here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pw::picture {

class PictureFile;

struct HeifExtent {
    std::uint64_t offset = 0;  // in the file, or in the idat box
    std::uint64_t length = 0;
};

struct HeifItem {
    std::uint32_t id = 0;
    std::string type;                  // "hvc1", "grid", "Exif"...
    bool hidden = false;
    std::uint64_t flagsByteAt = 0;     // the byte of the file holding the hidden flag
    bool located = false;              // has a location
    bool inIdat = false;               // its extents lie in the idat box
    std::vector<HeifExtent> extents;
    std::vector<std::uint32_t> properties;  // 1-based indices into the property list
};

struct HeifProperty {
    std::string type;
    std::uint64_t at = 0;              // the whole box, in the file
    std::uint64_t size = 0;
};

struct HeifReference {
    std::string type;                  // "dimg", "thmb", "auxl", "cdsc"...
    std::uint32_t from = 0;
    std::vector<std::uint32_t> to;
};

struct HeifMeta {
    std::uint32_t primary = 0;
    std::vector<HeifItem> items;
    std::vector<HeifProperty> properties;
    std::vector<HeifReference> references;
    std::uint64_t idatAt = 0, idatSize = 0;  // the idat box's payload, if any

    const HeifItem* item(std::uint32_t id) const;
    // The item's properties of one type.
    std::vector<const HeifProperty*> propertiesOf(const HeifItem& item, const char* type) const;
};

// Reads the meta box at the top of the file. nullopt when there is none, or
// when it is laid out in any way this reader does not follow to the letter
// (boxes repeated, versions it does not know, counts past the bounds of
// PictureLimits.h, which are far above what cameras write, data stated by
// reference): such files are left to libheif whole.
std::optional<HeifMeta> readHeifMeta(const PictureFile& file);

// Whether libheif might find an item of type "grid" in the file where
// readHeifMeta could not read the meta box: true unless the meta box is found,
// within the bounds, and holds no such four bytes anywhere. (libheif reads
// meta boxes this reader does not follow, and tells a grid by its item type.)
bool heifMetaMayHoldGrid(const PictureFile& file);

}  // namespace pw::picture
