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
    std::vector<const HeifItem*> tiles;  // row by row, pointing into the meta box
    std::vector<std::uint8_t> setup;     // the tiles' one hvcC box
    std::vector<std::uint32_t> tileIds;  // row by row

    // The tile that holds a pixel, counted row by row.
    std::size_t tileOf(const SamplePoint& s) const
    {
        return std::size_t(std::uint32_t(s.y) / tileHeight) * std::size_t(columns) + std::uint32_t(s.x) / tileWidth;
    }
};

std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The grid item's own data and properties: a version the reader knows, a
// size libheif and the game accept, and the same size in its properties.
bool readGridItem(const PictureFile& file, const HeifMeta& meta, const HeifItem& item, Grid& g)
{
    const auto descriptor = descriptorOf(file, meta, item);
    std::uint8_t version = 1;
    if (!descriptor || !ItemData(file, meta, item).read(0, &version, 1) || version != 0)
        return false;
    g.rows = descriptor->rows;
    g.columns = descriptor->columns;
    g.width = descriptor->width;
    g.height = descriptor->height;
    if (g.width == 0 || g.height == 0 || g.width >= kLibheifMaxSide || g.height >= kLibheifMaxSide
        || std::int64_t(g.width) * g.height > kMaxDecodedPixels)
        return false;
    const auto gridSize = meta.propertiesOf(item, "ispe");
    if (gridSize.size() != 1)
        return false;
    const auto ispe = propertyBytes(file, *gridSize[0]);
    return ispe && ispe->size() >= 20 && be32(ispe->data() + 12) == g.width && be32(ispe->data() + 16) == g.height;
}

// The one list of tiles the grid names, when nothing else is attached: no
// alpha plane for the grid (depth maps and the like are not decoded with
// it), nothing attached to a tile, no tile that is anything but a tile.
const HeifReference* tileList(const PictureFile& file, const HeifMeta& meta, const HeifItem& item, std::size_t count)
{
    const HeifReference* tiles = nullptr;
    for (const HeifReference& r : meta.references)
        if (r.type == "dimg" && r.from == item.id) {
            if (tiles)
                return nullptr;
            tiles = &r;
        }
    if (!tiles || tiles->to.size() != count)
        return nullptr;
    for (const HeifReference& r : meta.references) {
        if (r.from != item.id && listed(tiles->to, r.from))
            return nullptr;
        if (r.type != "auxl")
            continue;
        for (std::uint32_t t : tiles->to)
            if (listed(r.to, t))
                return nullptr;
        if (listed(r.to, item.id) && !notAlpha(file, meta, r.from))
            return nullptr;
    }
    return tiles;
}

// Tiles alike: HEVC, one decoder setup and one size, no turn, mirror or crop
// of their own, data in the file.
bool readTiles(const PictureFile& file, const HeifMeta& meta, const HeifReference& tiles, Grid& g)
{
    for (std::uint32_t id : tiles.to) {
        const HeifItem* tile = meta.item(id);
        if (!tile || tile->type != "hvc1" || !tile->located || tile->extents.empty())
            return false;
        for (const HeifExtent& e : tile->extents)
            if (e.length == 0)
                return false;
        const auto setups = meta.propertiesOf(*tile, "hvcC");
        const auto tileSize = meta.propertiesOf(*tile, "ispe");
        if (setups.size() != 1 || tileSize.size() != 1 || !meta.propertiesOf(*tile, "irot").empty()
            || !meta.propertiesOf(*tile, "imir").empty() || !meta.propertiesOf(*tile, "clap").empty())
            return false;
        const auto setup = propertyBytes(file, *setups[0]);
        const auto size = propertyBytes(file, *tileSize[0]);
        if (!setup || !size || size->size() < 20)
            return false;
        if (g.tiles.empty()) {
            g.setup = *setup;
            g.tileWidth = be32(size->data() + 12);
            g.tileHeight = be32(size->data() + 16);
        } else if (*setup != g.setup || be32(size->data() + 12) != g.tileWidth || be32(size->data() + 16) != g.tileHeight) {
            return false;
        }
        g.tiles.push_back(tile);
        g.tileIds.push_back(tile->id);
    }
    return true;
}

// Tiles that just cover the picture, the last column and row reaching past
// its edge at most.
bool tilesCoverThePicture(const Grid& g)
{
    const std::uint64_t tw = g.tileWidth, th = g.tileHeight;
    return tw != 0 && th != 0 && (g.columns - 1) * tw < g.width && g.columns * tw >= g.width
           && (g.rows - 1) * th < g.height && g.rows * th >= g.height;
}

// The grid's pixel depth, when it states one, is the tiles'.
bool depthOfTheTiles(const PictureFile& file, const std::vector<const HeifProperty*>& depths, const Grid& g)
{
    if (depths.empty())
        return true;
    const auto pixi = propertyBytes(file, *depths[0]);
    const int lumaDepth = (g.setup[8 + 17] & 7) + 8;
    return pixi && pixi->size() == 16 && (*pixi)[12] == 3 && (*pixi)[13] == lumaDepth && (*pixi)[14] == lumaDepth
           && (*pixi)[15] == lumaDepth;
}

// The grid the primary item makes up, when it is one the tile route takes.
std::optional<Grid> gridOf(const PictureFile& file, const HeifMeta& meta)
{
    const HeifItem* item = meta.item(meta.primary);
    if (!item || item->type != "grid" || item->hidden || !item->located)
        return std::nullopt;
    Grid g;
    if (!readGridItem(file, meta, *item, g))
        return std::nullopt;
    const HeifReference* tiles = tileList(file, meta, *item, std::size_t(g.rows * g.columns));
    const auto depths = meta.propertiesOf(*item, "pixi");
    if (!tiles || depths.size() > 1 || !readTiles(file, meta, *tiles, g) || !tilesCoverThePicture(g)
        || g.setup.size() < 8 + 23 || !depthOfTheTiles(file, depths, g))
        return std::nullopt;
    return g;
}

// The cheap look at every tile's data: it must be there and hold units that
// stay within it, as the whole decode finds when it decodes the tiles.
// A refusal, or nullopt with `sure` false when the look cannot vouch for a
// tile (the picture is then decoded whole).
std::optional<SampleOutcome> lookAtTiles(const PictureFile& file, const HeifMeta& meta, const Grid& grid,
                                         const HevcParameterSets& sets, bool& sure)
{
    sure = false;
    bool unsure = false;
    for (const HeifItem* tile : grid.tiles) {
        const ItemData data(file, meta, *tile);
        if (!data.inside()) {
            if (tile->inIdat)
                return std::nullopt;
            return failure(PictureError::Truncated, "HEIF grid tile beyond the end of the file");
        }
        if (data.size() > std::uint64_t(kMaxHeifTileBytes))
            return std::nullopt;
        const HevcTileVerdict v = checkHevcTile(
            sets, data.size(), [&](std::uint64_t at, std::uint8_t* out, std::size_t n) { return data.read(at, out, n); });
        if (v == HevcTileVerdict::CutShort)
            return failure(PictureError::Truncated, "HEIF grid tile whose data is cut short");
        unsure = unsure || v == HevcTileVerdict::Unsure;
    }
    sure = !unsure;
    return std::nullopt;
}

// libheif hands out only images that are not hidden: the tiles are read as
// shown, their hidden flags cleared in what libheif reads. False when a
// flag cannot be read.
bool unhideTiles(const PictureFile& file, const Grid& grid, std::vector<HeifPicture::BytePatch>& unhidden)
{
    for (const HeifItem* tile : grid.tiles) {
        if (!tile->hidden)
            continue;
        std::uint8_t flags = 0;
        if (!file.readAt(std::int64_t(tile->flagsByteAt), &flags, 1))
            return false;
        unhidden.push_back({std::int64_t(tile->flagsByteAt), std::uint8_t(flags & ~1)});
    }
    return true;
}

// The tiles that hold the samples (or every tile), decoded one at a time in
// the whole decode's order, each as the whole decode decodes it; a tile that
// does not decode gives `out` its refusal. False when a tile's pixels are
// not what the whole decode pastes (the picture is then decoded whole).
bool sampleTiles(HeifPicture& picture, const Grid& grid, Rgb background, bool everyTile, SampleOutcome& out)
{
    std::set<std::size_t> needed;
    for (std::size_t i = 0; i < grid.tileIds.size(); ++i)
        if (everyTile)
            needed.insert(i);
    for (const SamplePoint& s : out.sample.points)
        needed.insert(grid.tileOf(s));
    for (std::size_t t : needed) {
        HeifPixels pixels;
        if (auto fail = picture.decodeTile(grid.tileIds[t], pixels)) {
            out = std::move(*fail);
            return true;
        }
        // The whole decode pastes each tile at the place the grid's tile
        // size gives it, the next tiles covering whatever a larger coded
        // picture reaches into; a smaller one would leave black gaps.
        if (pixels.width() < int(grid.tileWidth) || pixels.height() < int(grid.tileHeight))
            return false;
        const int left = int(t % std::size_t(grid.columns) * grid.tileWidth);
        const int top = int(t / std::size_t(grid.columns) * grid.tileHeight);
        for (std::size_t i = 0; i < 5; ++i) {
            const SamplePoint& s = out.sample.points[i];
            if (grid.tileOf(s) == t)
                out.sample.colours.colour[i] = overBackground(pixels.argb(s.x - left, s.y - top), background);
        }
    }
    return true;
}

}  // namespace

std::optional<SampleOutcome> sampleHeifGrid(const PictureFile& file, Rgb background, bool everyTile)
{
    std::vector<HeifPicture::BytePatch> unhidden;
    Grid grid;
    {
        if (file.size() > kMaxWholeFileBytes)
            return std::nullopt;
        const auto meta = readHeifMeta(file);
        auto g = meta ? gridOf(file, *meta) : std::nullopt;
        if (!g)
            return std::nullopt;
        grid = std::move(*g);
        const auto sets = readHevcSetup(grid.setup.data(), grid.setup.size());
        if (!sets)
            return std::nullopt;
        bool sure = false;
        if (auto refusal = lookAtTiles(file, *meta, grid, *sets, sure))
            return refusal;
        if (!sure || !unhideTiles(file, grid, unhidden))
            return std::nullopt;
        grid.tiles.clear();  // they point into the meta box read here
    }

    HeifPicture picture(file, true, std::move(unhidden));
    if (picture.failed() || picture.width() != int(grid.width) || picture.height() != int(grid.height))
        return std::nullopt;
    SampleOutcome out;
    out.sample.width = int(grid.width);
    out.sample.height = int(grid.height);
    out.sample.points = samplePoints(out.sample.width, out.sample.height);
    if (!sampleTiles(picture, grid, background, everyTile, out))
        return std::nullopt;
    return out;
}

HeifGridStatement heifGridStatedSize(const PictureFile& file)
{
    using Kind = HeifGridStatement::Kind;
    const auto meta = readHeifMeta(file);
    if (!meta)
        return {heifMetaMayHoldGrid(file) ? Kind::Uncertain : Kind::NoGrid};
    const HeifItem* item = meta->item(meta->primary);
    if (!item || item->type != "grid")
        return {Kind::NoGrid};
    const auto d = descriptorOf(file, *meta, *item);
    if (!d)
        return {Kind::Uncertain};
    return {Kind::Stated, d->width, d->height};
}

}  // namespace pw::picture
