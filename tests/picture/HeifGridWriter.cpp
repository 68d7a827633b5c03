/*
 * Codes single pictures with libheif's HEVC encoder and builds HEIC grid files box by box from
 * them. encodeHevc has libheif write one picture, then walks that file's boxes with boxesIn and
 * find to cut out the mdat payload and the whole hvcC box. assembleHeifGrid takes such coded
 * tiles, and optionally an alpha picture, and writes three parts: ftyp, a meta box with item
 * properties, references and locations, and an mdat holding the data in item ID order. The small
 * put and box helpers append big-endian fields to a growing Bytes.
 */
#include "HeifGridWriter.h"

#include <libheif/heif.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace pwtest {

namespace {

// Writer callback for heif_context_write: `user` is the Bytes that writtenHeif passes, and each
// chunk is appended in the order libheif writes it.
heif_error appendBytes(heif_context*, const void* data, size_t size, void* user)
{
    auto* out = static_cast<Bytes*>(user);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

void check(const heif_error& e) { checkLibheif(e); }

// A box found in a file: `at` is the offset of its header, and `size` includes the 8-byte header.
struct Box {
    std::size_t at = 0, size = 0;
    std::string type;
};

std::uint32_t be32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Lists the boxes lying back to back in [from, to) by reading each 4-byte big-endian size and
// 4-byte type. A size below 8 throws, and so does a box running past `to`; this also refuses the
// sizes 0 and 1, which ISOBMFF gives special meanings. Fewer than 8 trailing bytes are left
// unread.
std::vector<Box> boxesIn(const Bytes& b, std::size_t from, std::size_t to)
{
    std::vector<Box> out;
    while (from + 8 <= to) {
        Box box{from, be32(b, from), std::string(b.begin() + std::ptrdiff_t(from + 4), b.begin() + std::ptrdiff_t(from + 8))};
        if (box.size < 8 || from + box.size > to)
            throw std::runtime_error("unexpected box layout in libheif's output");
        out.push_back(box);
        from += box.size;
    }
    return out;
}

// Returns the first box of that type and throws if there is none.
const Box& find(const std::vector<Box>& boxes, const std::string& type)
{
    for (const Box& b : boxes)
        if (b.type == type)
            return b;
    throw std::runtime_error("no " + type + " box in libheif's output");
}

void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}
void putType(Bytes& b, const char* type) { b.insert(b.end(), type, type + 4); }
void append(Bytes& to, const Bytes& b) { to.insert(to.end(), b.begin(), b.end()); }

// A box around `payload`; full boxes start with version and flags.
Bytes box(const char* type, const Bytes& payload, int version = -1, std::uint32_t flags = 0)
{
    Bytes b;
    // The size counts the 8-byte header and, for a full box, 4 bytes of version and flags: ispe's
    // 8-byte payload with version 0 makes a 20-byte box.
    put32(b, std::uint32_t(payload.size() + 8 + (version >= 0 ? 4 : 0)));
    putType(b, type);
    if (version >= 0)
        put32(b, std::uint32_t(version) << 24 | flags);
    append(b, payload);
    return b;
}

Bytes ispe(int w, int h)
{
    Bytes p;
    put32(p, std::uint32_t(w));
    put32(p, std::uint32_t(h));
    return box("ispe", p, 0);
}

}  // namespace

HevcCoded encodeHevc(const std::uint8_t* pixels, int w, int h, int channels, int quality, const char* preset)
{
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    Bytes file;
    try {
        check(heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder));
        check(heif_encoder_set_lossy_quality(encoder, quality));
        heif_encoder_set_parameter(encoder, "preset", preset);
        // One channel means a grey picture, coded as a monochrome Y plane; any other count is
        // taken as interleaved RGB.
        const bool grey = channels == 1;
        check(heif_image_create(w, h, grey ? heif_colorspace_monochrome : heif_colorspace_RGB,
                                grey ? heif_chroma_monochrome : heif_chroma_interleaved_RGB, &image));
        const heif_channel channel = grey ? heif_channel_Y : heif_channel_interleaved;
        check(heif_image_add_plane(image, channel, w, h, 8));
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, channel, &stride);
        // The input rows are packed at w * channels bytes each, while the plane's rows lie
        // `stride` apart.
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels + std::size_t(y) * std::size_t(w) * std::size_t(channels), std::size_t(w) * std::size_t(channels),
                        plane + std::size_t(y) * std::size_t(stride));
        check(heif_context_encode_image(ctx, image, encoder, nullptr, nullptr));
        file = writtenHeif(ctx);
    } catch (...) {
        // image and encoder start null, so only what was created is released before rethrowing.
        if (image)
            heif_image_release(image);
        if (encoder)
            heif_encoder_release(encoder);
        heif_context_free(ctx);
        throw;
    }
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(ctx);

    // One image: the whole of mdat is its data.
    HevcCoded out;
    const auto top = boxesIn(file, 0, file.size());
    const Box& mdat = find(top, "mdat");
    // The payload of mdat starts after its 8-byte header.
    out.data.assign(file.begin() + std::ptrdiff_t(mdat.at + 8), file.begin() + std::ptrdiff_t(mdat.at + mdat.size));
    const Box meta = find(top, "meta");
    // meta is a full box, so its children start 12 bytes in; iprp and ipco are plain boxes with
    // 8-byte headers.
    const Box iprp = find(boxesIn(file, meta.at + 12, meta.at + meta.size), "iprp");
    const Box ipco = find(boxesIn(file, iprp.at + 8, iprp.at + iprp.size), "ipco");
    const Box hvcC = find(boxesIn(file, ipco.at + 8, ipco.at + ipco.size), "hvcC");
    // hvcC is kept with its header, so assembleHeifGrid can append it to ipco as a property
    // unchanged.
    out.hvcC.assign(file.begin() + std::ptrdiff_t(hvcC.at), file.begin() + std::ptrdiff_t(hvcC.at + hvcC.size));
    return out;
}

HeifGridFile assembleHeifGrid(const HeifGridParts& g)
{
    const int tiles = g.columns * g.rows;
    // Exactly one coded picture is required for each grid cell.
    if (int(g.tiles.size()) != tiles)
        throw std::runtime_error("a grid needs one picture a tile");
    // Item IDs: the tiles 1..n, the grid n + 1, its alpha n + 2.
    const int grid = tiles + 1, alpha = tiles + 2;
    // An ID is written unless it belongs to the missing tile (missingTile + 1, which never matches
    // at the default -1) or is the alpha ID when there is no alpha plane.
    const auto present = [&](int id) { return id != g.missingTile + 1 && (id != alpha || g.alpha); };
    // items is the highest ID in use; the entry counts below subtract one when a tile is left out.
    const int items = g.alpha ? alpha : grid;

    // Properties: the tiles' setups, the tile size, the picture size, then
    // the alpha plane's setup and type.
    Bytes ipco;
    std::vector<int> setupOf;  // 1-based property index of each tile's hvcC
    for (int i = 0; i < tiles; ++i) {
        // With a shared setup only tile 0's hvcC is stored, as property 1, and every other tile
        // must carry identical bytes.
        if (g.shareSetup && i > 0) {
            if (g.tiles[std::size_t(i)].hvcC != g.tiles[0].hvcC)
                throw std::runtime_error("tiles coded with different setups cannot share one");
            setupOf.push_back(1);
            continue;
        }
        append(ipco, g.tiles[std::size_t(i)].hvcC);
        // Without sharing, tile i's hvcC becomes property i + 1.
        setupOf.push_back(int(setupOf.size()) + 1);
    }
    // Worked indices for 2 x 2 tiles with alpha. Unshared: hvcC 1 to 4, tile size 5, picture size
    // 6, alpha hvcC 7, auxC 8. Shared: 1, 2, 3, 4, 5.
    int next = g.shareSetup ? 2 : tiles + 1;
    const int tileSize = next++, pictureSize = next++;
    append(ipco, ispe(g.tileWidth, g.tileHeight));
    append(ipco, ispe(g.width, g.height));
    int alphaSetup = 0, alphaType = 0;
    if (g.alpha) {
        alphaSetup = next++;
        alphaType = next++;
        append(ipco, g.alpha->hvcC);
        const std::string urn = "urn:mpeg:hevc:2015:auxid:1";
        Bytes auxC(urn.begin(), urn.end());
        auxC.push_back(0);
        append(ipco, box("auxC", auxC, 0));
    }
    // Indices above 127 do not fit in the 7 bits beside the essential flag. ipma then uses 16-bit
    // entries, marked by flag 1, with the essential flag in bit 15.
    const bool wideIndices = next > 128;
    Bytes ipma;
    // ipma version 0 takes a 32-bit entry count and 16-bit item IDs.
    put32(ipma, std::uint32_t(items - (g.missingTile >= 0)));
    const auto associate = [&](std::vector<std::pair<int, bool>> props) {
        // Each entry is a count byte, followed by each property index with its essential bit.
        ipma.push_back(std::uint8_t(props.size()));
        for (auto [index, essential] : props) {
            if (wideIndices)
                put16(ipma, std::uint32_t(index) | (essential ? 0x8000u : 0));
            else
                ipma.push_back(std::uint8_t(index | (essential ? 0x80 : 0)));
        }
    };
    for (int id = 1; id <= items; ++id) {
        if (!present(id))
            continue;
        put16(ipma, std::uint32_t(id));
        // The grid carries only the full picture size. Each tile carries its setup, marked
        // essential, and the tile size. The alpha plane carries its setup, the picture size and
        // the auxC type.
        if (id == grid)
            associate({{pictureSize, false}});
        else if (id == alpha)
            associate({{alphaSetup, true}, {pictureSize, false}, {alphaType, false}});
        else
            associate({{setupOf[std::size_t(id - 1)], true}, {tileSize, false}});
    }
    Bytes iprp = box("ipco", ipco);
    append(iprp, box("ipma", ipma, 0, wideIndices ? 1 : 0));
    iprp = box("iprp", iprp);

    Bytes iinf;
    // iinf version 0 has a 16-bit entry count.
    put16(iinf, std::uint32_t(items - (g.missingTile >= 0)));
    for (int id = 1; id <= items; ++id) {
        if (!present(id))
            continue;
        Bytes infe;
        // infe version 2 holds the item ID, protection index 0, a 4-character type and then an
        // empty name.
        put16(infe, std::uint32_t(id));
        put16(infe, 0);
        putType(infe, id == grid ? "grid" : "hvc1");
        infe.push_back(0);  // no name
        append(iinf, box("infe", infe, 2, id == grid ? 0 : 1));  // all but the grid hidden
    }
    Bytes dimg;
    put16(dimg, std::uint32_t(grid));
    put16(dimg, std::uint32_t(tiles));
    // dimg lists every tile ID 1..n in row order, the missing tile included, so the grid names an
    // item the file lacks.
    for (int i = 1; i <= tiles; ++i)
        put16(dimg, std::uint32_t(i));
    Bytes refs = box("dimg", dimg);
    if (g.alpha) {
        Bytes auxl;
        // auxl links the alpha item to the grid through one reference.
        put16(auxl, std::uint32_t(alpha));
        put16(auxl, 1);
        put16(auxl, std::uint32_t(grid));
        append(refs, box("auxl", auxl));
    }
    const Bytes iref = box("iref", refs, 0);

    // The grid descriptor has version 0 and flags 0, so the output width and height take 16 bits
    // each. Rows and columns are stored minus one: 2 x 2 tiles of a 128 x 96 picture give 0, 0, 1,
    // 1, then 128 and 96.
    Bytes descriptor = {0, 0, std::uint8_t(g.rows - 1), std::uint8_t(g.columns - 1)};
    put16(descriptor, std::uint32_t(g.width));
    put16(descriptor, std::uint32_t(g.height));

    // The item locations point into mdat, whose place depends on the size of
    // meta, which does not depend on the offsets themselves (4 bytes each).
    const Bytes hdlr = {0, 0, 0, 0, 'p', 'i', 'c', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes pitm;
    put16(pitm, std::uint32_t(grid));
    // metaWith fills in tileAt as it lays out each tile's offset.
    std::vector<std::size_t> tileAt(std::size_t(tiles), 0);
    const auto metaWith = [&](std::size_t mdatData) {
        // iloc version 1 with base offset and index sizes of 0, so each item carries a
        // construction method field.
        Bytes iloc = {0x44, 0x00};  // offsets and lengths of 4 bytes, no base offset
        put16(iloc, std::uint32_t(items - (g.missingTile >= 0)));
        // Offsets start at the first byte of mdat's payload and grow in ID order, which is the
        // order mdat is filled in below.
        std::size_t at = mdatData;
        for (int id = 1; id <= items; ++id) {
            if (!present(id))
                continue;
            const bool inIdat = id == grid && g.descriptorInIdat;
            const std::size_t length = id == grid ? descriptor.size()
                                       : id == alpha ? g.alpha->data.size()
                                                     : g.tiles[std::size_t(id - 1)].data.size();
            put16(iloc, std::uint32_t(id));
            put16(iloc, inIdat ? 1 : 0);  // construction method: idat or the file
            put16(iloc, 0);  // data reference
            put16(iloc, 1);  // one extent
            // A tile's real offset is recorded here even when its iloc entry is made to point
            // outside the file.
            if (id <= tiles)
                tileAt[std::size_t(id - 1)] = at;
            // A descriptor in idat sits at offset 0 of it. The tileOutsideFile tile gets a fixed
            // large offset instead of its own, while `at` still advances so that later items keep
            // their places.
            put32(iloc, inIdat ? 0 : id - 1 == g.tileOutsideFile ? 0x7FFFFF00u : std::uint32_t(at));
            put32(iloc, std::uint32_t(length));
            // Data in idat takes no room in mdat.
            if (!inIdat)
                at += length;
        }
        // meta's children go in this order: hdlr, pitm, iloc, iinf, iref, iprp, then idat if it is
        // used.
        Bytes meta = box("hdlr", hdlr, 0);
        for (const Bytes& b : {box("pitm", pitm, 0), box("iloc", iloc, 1), box("iinf", iinf, 0), iref, iprp})
            append(meta, b);
        if (g.descriptorInIdat)
            append(meta, box("idat", descriptor));
        return box("meta", meta, 0);
    };
    Bytes ftypPayload;
    putType(ftypPayload, "heic");
    put32(ftypPayload, 0);
    putType(ftypPayload, "mif1");
    putType(ftypPayload, "heic");
    HeifGridFile out;
    out.bytes = box("ftyp", ftypPayload);
    // The first call only measures meta, since every offset takes 4 bytes whatever its value. With
    // the 24-byte ftyp, mdat's payload then starts at 24 + metaSize + 8.
    const std::size_t metaSize = metaWith(0).size();
    append(out.bytes, metaWith(out.bytes.size() + metaSize + 8));
    // Copied after the second call, whose offsets are the real ones.
    out.tileAt = tileAt;
    Bytes mdat;  // in the order of the item IDs, as the locations say
    // Tiles come first, then the descriptor unless it is in idat, then alpha. This matches the
    // order in which metaWith assigned offsets, with the missing tile skipped in both.
    for (int i = 0; i < tiles; ++i)
        if (i != g.missingTile)
            append(mdat, g.tiles[std::size_t(i)].data);
    if (!g.descriptorInIdat)
        append(mdat, descriptor);
    if (g.alpha)
        append(mdat, g.alpha->data);
    append(out.bytes, box("mdat", mdat));
    return out;
}

void checkLibheif(const heif_error& e)
{
    // Any code other than heif_error_Ok throws, with libheif's message appended.
    if (e.code != heif_error_Ok)
        throw std::runtime_error(std::string("libheif cannot write the test picture: ") + e.message);
}

Bytes writtenHeif(heif_context* ctx)
{
    Bytes bytes;
    // 1 is the writer API version; appendBytes receives &bytes as its user pointer.
    heif_writer writer{1, appendBytes};
    checkLibheif(heif_context_write(ctx, &writer, &bytes));
    return bytes;
}

}  // namespace pwtest
