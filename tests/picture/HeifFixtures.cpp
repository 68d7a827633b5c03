#include "HeifFixtures.h"

#include <libheif/heif.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pwtest {

std::uint32_t heifPixel(const Pattern& p, const HeifOptions& o, int x, int y)
{
    int r, g, b;
    p.rgb(x / 8, y / 8, r, g, b);
    int a = 255;
    if (o.alpha) {
        const int k = (x / 8 + 2 * (y / 8)) % 3;
        a = k == 0 ? 255 : k == 1 ? 0 : 128;
    }
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

namespace {

heif_error appendBytes(heif_context*, const void* data, size_t size, void* user)
{
    auto* out = static_cast<Bytes*>(user);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

void check(const heif_error& e)
{
    if (e.code != heif_error_Ok)
        throw std::runtime_error(std::string("libheif cannot write the test picture: ") + e.message);
}

}  // namespace

// The w x h pixels of the pattern from (x0, y0), as a file of their own.
Bytes encodeHeif(const Pattern& p, const HeifOptions& o, int x0, int y0, int w, int h)
{
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    Bytes bytes;
    try {
        check(heif_context_get_encoder_for_format(ctx, o.av1 ? heif_compression_AV1 : heif_compression_HEVC, &encoder));
        check(heif_encoder_set_lossy_quality(encoder, o.quality));
        if (o.av1)
            heif_encoder_set_parameter(encoder, "speed", "9");
        else
            heif_encoder_set_parameter(encoder, "preset", "ultrafast");
        check(heif_image_create(w, h, heif_colorspace_RGB,
                                o.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &image));
        check(heif_image_add_plane(image, heif_channel_interleaved, w, h, 8));
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        const int channels = o.alpha ? 4 : 3;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = heifPixel(p, o, x0 + x, y0 + y);
                std::uint8_t* px = plane + std::size_t(y) * std::size_t(stride) + std::size_t(x) * std::size_t(channels);
                px[0] = std::uint8_t(c >> 16), px[1] = std::uint8_t(c >> 8), px[2] = std::uint8_t(c);
                if (o.alpha)
                    px[3] = std::uint8_t(c >> 24);
            }
        check(heif_context_encode_image(ctx, image, encoder, nullptr, nullptr));
        heif_writer writer{1, appendBytes};
        check(heif_context_write(ctx, &writer, &bytes));
    } catch (...) {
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
    return bytes;
}

Bytes makeHeif(const Pattern& p, const HeifOptions& o) { return encodeHeif(p, o, 0, 0, p.width, p.height); }

namespace {

// Boxes of the container: size, type, payload.
struct Box {
    std::size_t at = 0, size = 0, header = 8;
    std::string type;
};

std::uint32_t be32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

std::vector<Box> boxesIn(const Bytes& b, std::size_t from, std::size_t to)
{
    std::vector<Box> out;
    while (from + 8 <= to) {
        Box box;
        box.at = from;
        box.size = be32(b, from);
        box.type = std::string(b.begin() + std::ptrdiff_t(from + 4), b.begin() + std::ptrdiff_t(from + 8));
        if (box.size < 8 || from + box.size > to)
            throw std::runtime_error("unexpected box layout in libheif's output");
        out.push_back(box);
        from += box.size;
    }
    return out;
}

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

// A box around `payload`; full boxes start with version and flags.
Bytes box(const char* type, const Bytes& payload, int version = -1, std::uint32_t flags = 0)
{
    Bytes b;
    put32(b, std::uint32_t(payload.size() + 8 + (version >= 0 ? 4 : 0)));
    putType(b, type);
    if (version >= 0)
        put32(b, std::uint32_t(version) << 24 | flags);
    b.insert(b.end(), payload.begin(), payload.end());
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

Bytes makeHeifGrid(const Pattern& p, int columns, int rows)
{
    const int tw = p.width / columns, th = p.height / rows;
    const int tiles = columns * rows;
    // Each tile is written as a picture of its own; its coded data (the
    // whole of its mdat) and its decoder setup (hvcC) are taken over.
    std::vector<Bytes> data, setup;
    Bytes ftyp;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const Bytes f = encodeHeif(p, HeifOptions{}, c * tw, r * th, tw, th);
            const auto top = boxesIn(f, 0, f.size());
            const Box& type = find(top, "ftyp");
            ftyp = Bytes(f.begin() + std::ptrdiff_t(type.at), f.begin() + std::ptrdiff_t(type.at + type.size));
            const Box& mdat = find(top, "mdat");
            data.emplace_back(f.begin() + std::ptrdiff_t(mdat.at + 8), f.begin() + std::ptrdiff_t(mdat.at + mdat.size));
            const Box& meta = find(top, "meta");
            const auto inMeta = boxesIn(f, meta.at + 12, meta.at + meta.size);
            const Box& iprp = find(inMeta, "iprp");
            const auto inIprp = boxesIn(f, iprp.at + 8, iprp.at + iprp.size);
            const Box& ipco = find(inIprp, "ipco");
            const auto inIpco = boxesIn(f, ipco.at + 8, ipco.at + ipco.size);
            const Box& hvcC = find(inIpco, "hvcC");
            setup.emplace_back(f.begin() + std::ptrdiff_t(hvcC.at), f.begin() + std::ptrdiff_t(hvcC.at + hvcC.size));
        }
    const int grid = tiles + 1;  // item IDs: tiles 1..n, the grid n + 1

    // Handler: pre-defined 0, "pict", three reserved words, an empty name.
    const Bytes hdlr = {0, 0, 0, 0, 'p', 'i', 'c', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes pitm;
    put16(pitm, std::uint32_t(grid));
    Bytes iinf;
    put16(iinf, std::uint32_t(grid));
    for (int i = 1; i <= grid; ++i) {
        Bytes infe;
        put16(infe, std::uint32_t(i));
        put16(infe, 0);
        putType(infe, i == grid ? "grid" : "hvc1");
        infe.push_back(0);  // no name
        const Bytes e = box("infe", infe, 2, i == grid ? 0 : 1);  // tiles hidden
        iinf.insert(iinf.end(), e.begin(), e.end());
    }
    Bytes dimg;
    put16(dimg, std::uint32_t(grid));
    put16(dimg, std::uint32_t(tiles));
    for (int i = 1; i <= tiles; ++i)
        put16(dimg, std::uint32_t(i));
    const Bytes iref = box("iref", box("dimg", dimg), 0);
    Bytes ipco;
    for (const Bytes& h : setup)
        ipco.insert(ipco.end(), h.begin(), h.end());
    for (const Bytes& e : {ispe(tw, th), ispe(p.width, p.height)})
        ipco.insert(ipco.end(), e.begin(), e.end());
    Bytes ipma;
    put32(ipma, std::uint32_t(grid));
    for (int i = 1; i <= grid; ++i) {
        put16(ipma, std::uint32_t(i));
        if (i == grid) {
            ipma.push_back(1);
            ipma.push_back(std::uint8_t(tiles + 2));  // the grid's size
        } else {
            ipma.push_back(2);
            ipma.push_back(std::uint8_t(0x80 | i));    // its decoder setup, essential
            ipma.push_back(std::uint8_t(tiles + 1));   // the tile size
        }
    }
    Bytes iprp = box("ipco", ipco);
    const Bytes ipmaBox = box("ipma", ipma, 0);
    iprp.insert(iprp.end(), ipmaBox.begin(), ipmaBox.end());
    iprp = box("iprp", iprp);
    Bytes gridData = {0, 0, std::uint8_t(rows - 1), std::uint8_t(columns - 1)};
    put16(gridData, std::uint32_t(p.width));
    put16(gridData, std::uint32_t(p.height));

    // The item locations point into mdat, whose place depends on the size of
    // meta, which does not depend on the offsets themselves (4 bytes each).
    const auto metaWith = [&](std::size_t mdatData) {
        Bytes iloc = {0x44, 0x00};  // offsets and lengths of 4 bytes, no base offset
        put16(iloc, std::uint32_t(grid));
        std::size_t at = mdatData;
        for (int i = 1; i <= grid; ++i) {
            const std::size_t length = i == grid ? gridData.size() : data[std::size_t(i - 1)].size();
            put16(iloc, std::uint32_t(i));
            put16(iloc, 0);  // data reference
            put16(iloc, 1);  // one extent
            put32(iloc, std::uint32_t(at));
            put32(iloc, std::uint32_t(length));
            at += length;
        }
        Bytes meta = box("hdlr", hdlr, 0);
        for (const Bytes& b : {box("pitm", pitm, 0), box("iloc", iloc, 0), box("iinf", iinf, 0), iref, iprp})
            meta.insert(meta.end(), b.begin(), b.end());
        return box("meta", meta, 0);
    };
    const std::size_t metaSize = metaWith(0).size();
    Bytes file = ftyp;
    const Bytes meta = metaWith(ftyp.size() + metaSize + 8);
    file.insert(file.end(), meta.begin(), meta.end());
    Bytes mdat;
    for (const Bytes& d : data)
        mdat.insert(mdat.end(), d.begin(), d.end());
    mdat.insert(mdat.end(), gridData.begin(), gridData.end());
    const Bytes mdatBox = box("mdat", mdat);
    file.insert(file.end(), mdatBox.begin(), mdatBox.end());
    return file;
}

}  // namespace pwtest
