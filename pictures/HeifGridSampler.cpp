#include "HeifGridSampler.h"

#include "HeifBoxes.h"
#include "HeifDecoder.h"
#include "HevcTileCheck.h"
#include "PictureFile.h"
#include "PictureLimits.h"

#include <algorithm>
#include <set>

namespace pw::picture {

namespace {

// Reads [offset, offset + n) of an item's data (its extents joined).
class ItemData {
public:
    ItemData(const PictureFile& file, const HeifMeta& meta, const HeifItem& item) : file_(file), meta_(meta), item_(item)
    {
        for (const HeifExtent& e : item.extents)
            size_ += e.length;
    }

    std::uint64_t size() const { return size_; }

    // Whether every extent lies where it can be read: inside the file, or
    // inside the idat box.
    bool inside() const
    {
        const std::uint64_t limit = item_.inIdat ? meta_.idatSize : std::uint64_t(file_.size());
        for (const HeifExtent& e : item_.extents)
            if (e.offset > limit || e.length > limit - e.offset)
                return false;
        return true;
    }

    bool read(std::uint64_t offset, std::uint8_t* out, std::size_t n) const
    {
        for (const HeifExtent& e : item_.extents) {
            if (n == 0)
                return true;
            if (offset >= e.length) {
                offset -= e.length;
                continue;
            }
            const std::size_t take = std::size_t(std::min<std::uint64_t>(n, e.length - offset));
            const std::uint64_t at = (item_.inIdat ? meta_.idatAt : 0) + e.offset + offset;
            if (!file_.readAt(std::int64_t(at), out, take))
                return false;
            out += take;
            n -= take;
            offset = 0;
        }
        return n == 0;
    }

private:
    const PictureFile& file_;
    const HeifMeta& meta_;
    const HeifItem& item_;
    std::uint64_t size_ = 0;
};

std::optional<std::vector<std::uint8_t>> propertyBytes(const PictureFile& file, const HeifProperty& p)
{
    if (p.size > std::uint64_t(kMaxHeifPropertyBytes))
        return std::nullopt;
    std::vector<std::uint8_t> b(static_cast<std::size_t>(p.size));
    if (!file.readAt(std::int64_t(p.at), b.data(), b.size()))
        return std::nullopt;
    return b;
}

bool listed(const std::vector<std::uint32_t>& ids, std::uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Whether the auxiliary item `id` is surely no alpha plane: its type, as
// libheif reads it, names another kind of plane.
bool notAlpha(const PictureFile& file, const HeifMeta& meta, std::uint32_t id)
{
    const HeifItem* aux = meta.item(id);
    if (!aux)
        return false;
    const auto types = meta.propertiesOf(*aux, "auxC");
    if (types.size() != 1)
        return false;
    const auto box = propertyBytes(file, *types[0]);
    if (!box || box->size() < 13)
        return false;
    const auto end = std::find(box->begin() + 12, box->end(), 0);
    if (end == box->end())
        return false;
    const std::string urn(box->begin() + 12, end);
    return urn != "urn:mpeg:avc:2015:auxid:1" && urn != "urn:mpeg:hevc:2015:auxid:1"
           && urn != "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha" && urn.find("alpha") == std::string::npos;
}

// The grid's own data: rows, columns and the size of the picture they make up.
struct Descriptor {
    int rows = 0, columns = 0;
    std::uint32_t width = 0, height = 0;
};

std::optional<Descriptor> descriptorOf(const PictureFile& file, const HeifMeta& meta, const HeifItem& item)
{
    const ItemData data(file, meta, item);
    std::uint8_t d[12] = {};
    if (!item.located || data.size() < 8 || data.size() > std::uint64_t(kMaxHeifGridDescriptorBytes) || !data.inside()
        || !data.read(0, d, std::size_t(std::min<std::uint64_t>(data.size(), 12))))
        return std::nullopt;
    const bool wide = d[1] & 1;
    if (wide && data.size() < 12)
        return std::nullopt;
    Descriptor g;
    g.rows = d[2] + 1;
    g.columns = d[3] + 1;
    if (wide) {
        g.width = std::uint32_t(d[4]) << 24 | std::uint32_t(d[5]) << 16 | std::uint32_t(d[6]) << 8 | d[7];
        g.height = std::uint32_t(d[8]) << 24 | std::uint32_t(d[9]) << 16 | std::uint32_t(d[10]) << 8 | d[11];
    } else {
        g.width = std::uint32_t(d[4]) << 8 | d[5];
        g.height = std::uint32_t(d[6]) << 8 | d[7];
    }
    return g;
}

// The grid as laid out for the tile route.
struct Grid {
    std::uint32_t width = 0, height = 0;
    int columns = 0, rows = 0;
    std::uint32_t tileWidth = 0, tileHeight = 0;
    std::vector<const HeifItem*> tiles;  // row by row
    std::vector<std::uint8_t> setup;     // the tiles' one hvcC box
};

// The grid the primary item makes up, when it is one the tile route takes.
std::optional<Grid> gridOf(const PictureFile& file, const HeifMeta& meta)
{
    const HeifItem* item = meta.item(meta.primary);
    if (!item || item->type != "grid" || item->hidden || !item->located)
        return std::nullopt;
    const auto descriptor = descriptorOf(file, meta, *item);
    std::uint8_t version = 1;
    if (!descriptor || !ItemData(file, meta, *item).read(0, &version, 1) || version != 0)
        return std::nullopt;
    Grid g;
    g.rows = descriptor->rows;
    g.columns = descriptor->columns;
    g.width = descriptor->width;
    g.height = descriptor->height;
    if (g.width == 0 || g.height == 0 || g.width >= kLibheifMaxSide || g.height >= kLibheifMaxSide
        || std::int64_t(g.width) * g.height > kMaxDecodedPixels)
        return std::nullopt;
    // The size the grid states in its properties is the one it makes up.
    const auto gridSize = meta.propertiesOf(*item, "ispe");
    if (gridSize.size() != 1)
        return std::nullopt;
    const auto ispe = propertyBytes(file, *gridSize[0]);
    if (!ispe || ispe->size() < 20)
        return std::nullopt;
    const auto be32 = [](const std::uint8_t* p) {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (be32(ispe->data() + 12) != g.width || be32(ispe->data() + 16) != g.height)
        return std::nullopt;

    // Its tiles, in the one list of them it names.
    const HeifReference* tiles = nullptr;
    for (const HeifReference& r : meta.references)
        if (r.type == "dimg" && r.from == item->id) {
            if (tiles)
                return std::nullopt;
            tiles = &r;
        }
    if (!tiles || tiles->to.size() != std::size_t(g.rows * g.columns))
        return std::nullopt;
    // No alpha plane for the grid (depth maps and the like are not decoded
    // with it), nothing attached to a tile, no tile that is anything but a tile.
    for (const HeifReference& r : meta.references) {
        if (r.from != item->id && listed(tiles->to, r.from))
            return std::nullopt;
        if (r.type != "auxl")
            continue;
        for (std::uint32_t t : tiles->to)
            if (listed(r.to, t))
                return std::nullopt;
        if (listed(r.to, item->id) && !notAlpha(file, meta, r.from))
            return std::nullopt;
    }
    // The grid's pixel depth, when it states one, must be the tiles'.
    const auto depths = meta.propertiesOf(*item, "pixi");
    if (depths.size() > 1)
        return std::nullopt;

    std::set<std::uint32_t> sizes;
    for (std::uint32_t id : tiles->to) {
        const HeifItem* tile = meta.item(id);
        if (!tile || tile->type != "hvc1" || !tile->located || tile->extents.empty())
            return std::nullopt;
        for (const HeifExtent& e : tile->extents)
            if (e.length == 0)
                return std::nullopt;
        const auto setups = meta.propertiesOf(*tile, "hvcC");
        const auto tileSize = meta.propertiesOf(*tile, "ispe");
        if (setups.size() != 1 || tileSize.size() != 1 || !meta.propertiesOf(*tile, "irot").empty()
            || !meta.propertiesOf(*tile, "imir").empty() || !meta.propertiesOf(*tile, "clap").empty())
            return std::nullopt;
        const auto setup = propertyBytes(file, *setups[0]);
        const auto size = propertyBytes(file, *tileSize[0]);
        if (!setup || !size || size->size() < 20)
            return std::nullopt;
        if (g.tiles.empty()) {
            g.setup = *setup;
            g.tileWidth = be32(size->data() + 12);
            g.tileHeight = be32(size->data() + 16);
        } else if (*setup != g.setup || be32(size->data() + 12) != g.tileWidth || be32(size->data() + 16) != g.tileHeight) {
            return std::nullopt;
        }
        g.tiles.push_back(tile);
    }
    // Tiles that just cover the picture, the last column and row reaching
    // past its edge at most.
    const std::uint64_t tw = g.tileWidth, th = g.tileHeight;
    if (tw == 0 || th == 0 || (g.columns - 1) * tw >= g.width || g.columns * tw < g.width
        || (g.rows - 1) * th >= g.height || g.rows * th < g.height)
        return std::nullopt;
    if (g.setup.size() < 8 + 23)
        return std::nullopt;
    if (!depths.empty()) {
        const auto pixi = propertyBytes(file, *depths[0]);
        const int lumaDepth = (g.setup[8 + 17] & 7) + 8;
        if (!pixi || pixi->size() != 16 || (*pixi)[12] != 3 || (*pixi)[13] != lumaDepth || (*pixi)[14] != lumaDepth
            || (*pixi)[15] != lumaDepth)
            return std::nullopt;
    }
    return g;
}

}  // namespace

std::optional<SampleOutcome> sampleHeifGrid(const PictureFile& file, Rgb background, bool everyTile)
{
    std::vector<HeifPicture::BytePatch> unhidden;
    std::vector<std::uint32_t> tileIds;
    Grid grid;
    {
        if (file.size() > kMaxWholeFileBytes)
            return std::nullopt;
        const auto meta = readHeifMeta(file);
        if (!meta)
            return std::nullopt;
        auto g = gridOf(file, *meta);
        if (!g)
            return std::nullopt;
        grid = std::move(*g);
        const auto sets = readHevcSetup(grid.setup.data(), grid.setup.size());
        if (!sets)
            return std::nullopt;

        // Every tile's data must be there and hold units that stay within it,
        // as the whole decode finds when it decodes the tiles.
        bool unsure = false;
        for (const HeifItem* tile : grid.tiles) {
            const ItemData data(file, *meta, *tile);
            if (!data.inside()) {
                if (tile->inIdat)
                    return std::nullopt;
                return failure(PictureError::Truncated, "HEIF grid tile beyond the end of the file");
            }
            if (data.size() > std::uint64_t(kMaxHeifTileBytes))
                return std::nullopt;
            const HevcTileVerdict v = checkHevcTile(
                *sets, data.size(), [&](std::uint64_t at, std::uint8_t* out, std::size_t n) { return data.read(at, out, n); });
            if (v == HevcTileVerdict::CutShort)
                return failure(PictureError::Truncated, "HEIF grid tile whose data is cut short");
            unsure = unsure || v == HevcTileVerdict::Unsure;
        }
        if (unsure)
            return std::nullopt;

        // libheif hands out only images that are not hidden: the tiles are
        // read as shown.
        for (const HeifItem* tile : grid.tiles) {
            tileIds.push_back(tile->id);
            if (!tile->hidden)
                continue;
            std::uint8_t flags = 0;
            if (!file.readAt(std::int64_t(tile->flagsByteAt), &flags, 1))
                return std::nullopt;
            unhidden.push_back({std::int64_t(tile->flagsByteAt), std::uint8_t(flags & ~1)});
        }
        grid.tiles.clear();  // they point into the meta box read here
    }

    HeifPicture picture(file, true, std::move(unhidden));
    if (picture.failed() || picture.width() != int(grid.width) || picture.height() != int(grid.height))
        return std::nullopt;
    SampleOutcome out;
    out.sample.width = int(grid.width);
    out.sample.height = int(grid.height);
    out.sample.points = samplePoints(out.sample.width, out.sample.height);
    const auto tileOf = [&](const SamplePoint& s) {
        return std::size_t(std::uint32_t(s.y) / grid.tileHeight) * std::size_t(grid.columns)
               + std::uint32_t(s.x) / grid.tileWidth;
    };
    std::set<std::size_t> needed;
    for (std::size_t i = 0; i < tileIds.size(); ++i)
        if (everyTile)
            needed.insert(i);
    for (const SamplePoint& s : out.sample.points)
        needed.insert(tileOf(s));
    // One tile at a time, in the whole decode's order.
    for (std::size_t t : needed) {
        HeifPixels pixels;
        if (auto fail = picture.decodeTile(tileIds[t], pixels))
            return fail;
        // The whole decode pastes each tile at the place the grid's tile
        // size gives it, the next tiles covering whatever a larger coded
        // picture reaches into; a smaller one would leave black gaps.
        if (pixels.width() < int(grid.tileWidth) || pixels.height() < int(grid.tileHeight))
            return std::nullopt;
        const int left = int(t % std::size_t(grid.columns) * grid.tileWidth);
        const int top = int(t / std::size_t(grid.columns) * grid.tileHeight);
        for (std::size_t i = 0; i < 5; ++i) {
            const SamplePoint& s = out.sample.points[i];
            if (tileOf(s) != t)
                continue;
            out.sample.colours.colour[i] = overBackground(pixels.argb(s.x - left, s.y - top), background);
        }
    }
    return out;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> heifGridStatedSize(const PictureFile& file)
{
    const auto meta = readHeifMeta(file);
    if (!meta)
        return std::nullopt;
    const HeifItem* item = meta->item(meta->primary);
    if (!item || item->type != "grid")
        return std::nullopt;
    const auto d = descriptorOf(file, *meta, *item);
    if (!d)
        return std::nullopt;
    return std::pair{d->width, d->height};
}

}  // namespace pw::picture
