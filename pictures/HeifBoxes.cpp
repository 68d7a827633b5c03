/*
 * Parses a HEIF meta box into a HeifMeta. findMetaBox walks the top-level box headers to the first
 * meta box, and readHeifMeta loads that box whole and splits it into child boxes. Each known child
 * box has its own reader, and every reader adds to the one items list through itemFor, so an
 * item's ID, type, location and properties may arrive in any order. A reader returns false on any
 * layout it does not expect, and one false makes the whole result nullopt. Positions inside the
 * buffer count from the meta box's start, so file positions add metaAt.
 */
#include "HeifBoxes.h"

#include "PictureFile.h"
#include "PictureLimits.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace pw::picture {

// A linear search that returns the first item with that ID, or null when none has it.
const HeifItem* HeifMeta::item(std::uint32_t id) const
{
    for (const HeifItem& i : items)
        if (i.id == id)
            return &i;
    return nullptr;
}

std::vector<const HeifProperty*> HeifMeta::propertiesOf(const HeifItem& item, const char* type) const
{
    std::vector<const HeifProperty*> out;
    // Indices are 1-based, so index 3 names properties[2]; index 0 and indices past the list are
    // skipped.
    for (std::uint32_t index : item.properties)
        if (index >= 1 && index <= properties.size() && properties[index - 1].type == type)
            out.push_back(&properties[index - 1]);
    return out;
}

namespace {

// Big-endian fields of a box's payload, read within [at, end); reading past
// the end sets `bad` and yields zeros.
struct Fields {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at, end;
    bool bad = false;

    std::uint64_t read(int n)
    {
        // The cursor never passes end, so end - at cannot wrap. A failed read moves the cursor to
        // end, so every later read fails too. A width of 0 reads nothing and yields 0.
        if (n < 0 || std::size_t(n) > end - at) {
            bad = true;
            at = end;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | bytes[at++];
        return v;
    }
    std::uint32_t u8() { return std::uint32_t(read(1)); }
    std::uint32_t u16() { return std::uint32_t(read(2)); }
    std::uint32_t u32() { return std::uint32_t(read(4)); }
    std::string type()
    {
        std::string t;
        for (int i = 0; i < 4; ++i)
            t.push_back(char(read(1)));
        return t;
    }
    bool done() const { return at >= end; }
};

struct Child {
    std::string type;
    std::size_t at = 0;       // the box
    std::size_t payload = 0;  // after its header
    std::size_t end = 0;
};

// The boxes in [from, to) of the buffer; nullopt when they do not fill it
// exactly, or are too many.
std::optional<std::vector<Child>> children(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to)
{
    // Each box's size field counts its own header, so a box of size 8 at offset 12 covers bytes 12
    // to 20.
    std::vector<Child> out;
    while (from < to) {
        if (out.size() == kMaxHeifChildBoxes)
            return std::nullopt;
        Fields f{b, from, to};
        std::uint64_t size = f.u32();
        Child c;
        c.type = f.type();
        // A size of 1 means a 64-bit size follows the type, and a size of 0 means the box runs to
        // the end of the range.
        if (size == 1)
            size = f.read(8);
        else if (size == 0)
            size = to - from;
        // f.at - from is the header length, 8 or 16 bytes. Requiring the size to cover it makes
        // each box move from forward, and a size past the range refuses the whole list.
        if (f.bad || size < f.at - from || size > to - from)
            return std::nullopt;
        c.at = from;
        c.payload = f.at;
        c.end = from + std::size_t(size);
        out.push_back(c);
        from = c.end;
    }
    return out;
}

// Version and flags of a full box; moves past them.
bool fullBox(Fields& f, std::uint32_t& version, std::uint32_t& flags)
{
    // The first byte is the version and the other three are the flags, so 0x01000003 gives version
    // 1 and flags 3.
    const std::uint32_t v = f.u32();
    version = v >> 24;
    flags = v & 0xFFFFFF;
    return !f.bad;
}

// The item of that ID, added when new; null past the bound.
HeifItem* itemFor(HeifMeta& m, std::uint32_t id)
{
    // An ID seen by any reader refers to the same item. A pointer returned here is used only until
    // the next call, since adding an item may move the vector.
    for (HeifItem& i : m.items)
        if (i.id == id)
            return &i;
    if (m.items.size() >= kMaxHeifItems)
        return nullptr;
    m.items.push_back(HeifItem{});
    m.items.back().id = id;
    return &m.items.back();
}

bool readPitm(Fields f, HeifMeta& m)
{
    std::uint32_t version, flags;
    if (!fullBox(f, version, flags) || version > 1)
        return false;
    m.primary = version == 0 ? f.u16() : f.u32();
    return !f.bad;
}

bool readIloc(Fields f, HeifMeta& m)
{
    std::uint32_t version, flags;
    if (!fullBox(f, version, flags) || version > 2)
        return false;
    const std::uint32_t sizes = f.u16();
    // Four 4-bit widths in bytes: 0x4400 gives offset 4, length 4, base 0. The index width exists
    // only from version 1.
    const int offsetSize = int(sizes >> 12), lengthSize = int(sizes >> 8 & 15), baseSize = int(sizes >> 4 & 15);
    const int indexSize = version >= 1 ? int(sizes & 15) : 0;
    // A width of 0 reads as 0 without consuming bytes.
    for (int s : {offsetSize, lengthSize, baseSize, indexSize})
        if (s != 0 && s != 4 && s != 8)
            return false;
    const std::uint32_t count = version < 2 ? f.u16() : f.u32();
    if (f.bad || count > kMaxHeifItems)
        return false;
    std::set<std::uint32_t> seen;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = version < 2 ? f.u16() : f.u32();
        // The construction method sits in the low four bits from version 1 on. Version 0 has none
        // and means offsets into the file.
        const std::uint32_t method = version >= 1 ? f.u16() & 15 : 0;
        const std::uint32_t reference = f.u16();
        const std::uint64_t base = f.read(baseSize);
        const std::uint32_t extents = f.u16();
        // An ID listed twice, too many extents or a short payload refuses the box.
        HeifItem* item = f.bad || extents > kMaxHeifExtents || !seen.insert(id).second ? nullptr : itemFor(m, id);
        if (!item)
            return false;
        for (std::uint32_t e = 0; e < extents; ++e) {
            f.read(indexSize);
            const std::uint64_t offset = f.read(offsetSize);
            const std::uint64_t length = f.read(lengthSize);
            // Keeps base + offset from wrapping past 64 bits.
            if (offset > UINT64_MAX - base)
                return false;
            item->extents.push_back(HeifExtent{base + offset, length});
        }
        // Data in another item or another file is left to libheif.
        item->located = (method == 0 || method == 1) && reference == 0;
        item->inIdat = method == 1;
    }
    // Trailing bytes after the last item also refuse the box.
    return !f.bad && f.done();
}

bool readInfe(Fields f, std::uint64_t boxInFile, std::size_t boxAt, HeifMeta& m, std::set<std::uint32_t>& seen)
{
    std::uint32_t version, flags;
    if (!fullBox(f, version, flags))
        return false;
    // Versions 0 and 1 are accepted but add no item.
    if (version < 2)
        return true;  // no item type: nothing a picture is made of
    if (version > 3)
        return false;
    // Version 2 stores a 16-bit ID and version 3 a 32-bit one.
    const std::uint32_t id = version == 2 ? f.u16() : f.u32();
    f.u16();  // protection
    const std::string type = f.type();
    if (f.bad || !seen.insert(id).second)
        return false;
    HeifItem* item = itemFor(m, id);
    if (!item)
        return false;
    item->type = type;
    // Bit 0 of the flags marks the item hidden. With an 8-byte header, the version is byte 8 and
    // the flags are bytes 9 to 11.
    item->hidden = (flags & 1) != 0;
    item->flagsByteAt = boxInFile + boxAt + 11;  // size, type, version, then flags' last byte
    return true;
}

bool readIinf(const std::vector<std::uint8_t>& b, const Child& box, std::uint64_t metaAt, HeifMeta& m)
{
    Fields f{b, box.payload, box.end};
    std::uint32_t version, flags;
    if (!fullBox(f, version, flags) || version > 1)
        return false;
    // The entry count must match the number of child boxes exactly.
    const std::uint32_t count = version == 0 ? f.u16() : f.u32();
    const auto entries = children(b, f.at, box.end);
    if (f.bad || !entries || entries->size() != count)
        return false;
    std::set<std::uint32_t> seen;
    for (const Child& e : *entries)
        if (e.type != "infe" || e.payload != e.at + 8 || !readInfe(Fields{b, e.payload, e.end}, metaAt, e.at, m, seen))
            return false;
    return true;
}

bool readIref(const std::vector<std::uint8_t>& b, const Child& box, HeifMeta& m)
{
    Fields f{b, box.payload, box.end};
    std::uint32_t version, flags;
    if (!fullBox(f, version, flags) || version > 1)
        return false;
    const auto refs = children(b, f.at, box.end);
    if (!refs)
        return false;
    // The number of IDs is summed over all reference boxes, so the bound holds for the whole iref
    // box.
    std::size_t ids = 0;
    for (const Child& r : *refs) {
        Fields g{b, r.payload, r.end};
        HeifReference ref;
        ref.type = r.type;
        // Version 0 stores 16-bit item IDs and version 1 stores 32-bit ones, for both from and to.
        ref.from = version == 0 ? g.u16() : g.u32();
        const std::uint32_t count = g.u16();
        ids += count;
        if (g.bad || ids > kMaxHeifReferencedIds || m.references.size() == kMaxHeifReferences)
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            ref.to.push_back(version == 0 ? g.u16() : g.u32());
        // Each reference box must be used up exactly by its counted IDs.
        if (g.bad || !g.done())
            return false;
        m.references.push_back(std::move(ref));
    }
    return true;
}

bool readIprp(const std::vector<std::uint8_t>& b, const Child& box, std::uint64_t metaAt, HeifMeta& m)
{
    const auto parts = children(b, box.payload, box.end);
    if (!parts)
        return false;
    // ipco and ipma must each appear exactly once, and any other box inside iprp is passed over.
    int ipco = 0, ipma = 0;
    for (const Child& p : *parts) {
        if (p.type == "ipco") {
            const auto props = children(b, p.payload, p.end);
            if (++ipco > 1 || !props || props->size() > kMaxHeifProperties)
                return false;
            for (const Child& c : *props)
                m.properties.push_back(HeifProperty{c.type, metaAt + c.at, c.end - c.at});
        } else if (p.type == "ipma") {
            Fields f{b, p.payload, p.end};
            std::uint32_t version, flags;
            if (++ipma > 1 || !fullBox(f, version, flags) || version > 1)
                return false;
            const std::uint32_t count = f.u32();
            if (f.bad || count > kMaxHeifItems)
                return false;
            std::set<std::uint32_t> seen;
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint32_t id = version == 0 ? f.u16() : f.u32();
                const std::uint32_t n = f.u8();
                if (f.bad || !seen.insert(id).second)
                    return false;
                std::vector<std::uint32_t> indices;
                for (std::uint32_t k = 0; k < n; ++k)
                    indices.push_back((flags & 1) ? f.u16() & 0x7FFF : f.u8() & 0x7F);
                HeifItem* item = itemFor(m, id);
                if (!item)
                    return false;
                item->properties = std::move(indices);
            }
            if (f.bad || !f.done())
                return false;
        }
    }
    return ipco == 1 && ipma == 1;
}

}  // namespace

namespace {

// Finds the meta box among the top-level boxes: where it starts and its size
// (0 when there is none the reader follows).
void findMetaBox(const PictureFile& file, std::uint64_t& metaAt, std::uint64_t& metaSize)
{
    std::uint64_t at = 0;
    // Stops quietly after kMaxHeifTopLevelBoxes headers, at the file's end or at a header it
    // cannot read, leaving metaSize 0.
    for (std::size_t n = 0; at + 8 <= std::uint64_t(file.size()); ++n) {
        std::uint8_t h[16];
        if (n == kMaxHeifTopLevelBoxes || !file.readAt(std::int64_t(at), h, 8))
            return;
        std::uint64_t size = std::uint64_t(h[0]) << 24 | std::uint64_t(h[1]) << 16 | std::uint64_t(h[2]) << 8 | h[3];
        std::uint64_t header = 8;
        if (size == 1) {
            if (!file.readAt(std::int64_t(at + 8), h + 8, 8))
                return;
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = size << 8 | h[i];
            header = 16;
        } else if (size == 0) {
            size = std::uint64_t(file.size()) - at;
        }
        // A size smaller than its header would keep the walk from moving forward.
        if (size < header || size > std::uint64_t(file.size()) - at)
            return;
        if (h[4] == 'm' && h[5] == 'e' && h[6] == 't' && h[7] == 'a') {
            // A meta box with a 64-bit size is not recorded, because readHeifMeta expects its
            // version at byte 8 and its children at byte 12.
            if (header == 8) {
                metaAt = at;
                metaSize = size;
            }
            return;
        }
        at += size;
    }
}

}  // namespace

std::optional<HeifMeta> readHeifMeta(const PictureFile& file)
{
    std::uint64_t metaAt = 0, metaSize = 0;
    findMetaBox(file, metaAt, metaSize);
    // A metaSize of 0 means no meta box was found, and the check for under 12 bytes covers it.
    if (metaSize < 12 || metaSize > std::uint64_t(kMaxHeifMetaBytes))
        return std::nullopt;
    std::vector<std::uint8_t> b(static_cast<std::size_t>(metaSize));
    if (!file.readAt(std::int64_t(metaAt), b.data(), b.size()) || b[8] != 0)  // version 0
        return std::nullopt;
    // The children start after the 8-byte header and the 4 bytes of version and flags.
    const auto boxes = children(b, 12, b.size());
    if (!boxes)
        return std::nullopt;

    HeifMeta m;
    std::set<std::string> seen;
    for (const Child& c : *boxes) {
        const bool known = c.type == "pitm" || c.type == "iloc" || c.type == "iinf" || c.type == "iref"
                           || c.type == "iprp" || c.type == "idat";
        // Other boxes in meta are skipped unread.
        if (!known)
            continue;
        // A known box that appears twice refuses the file.
        if (!seen.insert(c.type).second)
            return std::nullopt;
        bool fine = true;
        if (c.type == "pitm")
            fine = readPitm(Fields{b, c.payload, c.end}, m);
        else if (c.type == "iloc")
            fine = readIloc(Fields{b, c.payload, c.end}, m);
        else if (c.type == "iinf")
            fine = readIinf(b, c, metaAt, m);
        else if (c.type == "iref")
            fine = readIref(b, c, m);
        else if (c.type == "iprp")
            fine = readIprp(b, c, metaAt, m);
        else {
            m.idatAt = metaAt + c.payload;
            m.idatSize = c.end - c.payload;
        }
        if (!fine)
            return std::nullopt;
    }
    // iref and idat are optional, while the other four boxes must be present.
    if (!seen.count("pitm") || !seen.count("iloc") || !seen.count("iinf") || !seen.count("iprp"))
        return std::nullopt;
    return m;
}

// Returns true whenever the meta box cannot be found or loaded. Otherwise it searches the raw
// bytes for "grid" anywhere in the box, not only in item types, so it returns false only when
// those four bytes are absent.
bool heifMetaMayHoldGrid(const PictureFile& file)
{
    std::uint64_t metaAt = 0, metaSize = 0;
    findMetaBox(file, metaAt, metaSize);
    if (metaSize < 12 || metaSize > std::uint64_t(kMaxHeifMetaBytes))
        return true;
    std::vector<std::uint8_t> b(static_cast<std::size_t>(metaSize));
    if (!file.readAt(std::int64_t(metaAt), b.data(), b.size()))
        return true;
    static constexpr std::string_view kGrid = "grid";
    return std::search(b.begin(), b.end(), kGrid.begin(), kGrid.end()) != b.end();
}

}  // namespace pw::picture
