// BMP: the headers and the palette say where every pixel lies; only
// run-length encoded bitmaps have to be played through, keeping the wanted
// pixels alone.
//
// The rules below follow what Qt's BMP reader accepts and how it turns the
// bits into colours, so that these readers and a full decode always agree.

#include "BmpLayout.h"

#include "PictureLimits.h"
#include "PictureStream.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace pw::picture {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kOldInfoSize = 12;
constexpr int kWinInfoSize = 40;
constexpr int kOs2InfoSize = 64;
constexpr int kWin4InfoSize = 108;
constexpr int kWin5InfoSize = 124;

std::uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::int32_t i32(const unsigned char* p) { return static_cast<std::int32_t>(u32(p)); }
std::int16_t i16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }


Channel channel(std::uint32_t mask, int shift, int scale) { return Channel{mask, shift, scale}; }

// A bit field mask scaled the way the decoder scales it: moved down to its
// lowest bit and stretched by 256 / (largest value + 1).
bool fieldChannel(std::uint32_t mask, Channel& out)
{
    int shift = 0;
    while (shift < 32 && mask && !((mask >> shift) & 1))
        ++shift;
    const std::uint32_t top = (mask >> shift) + 1;
    if (top == 0)
        return false;  // a mask of all 32 bits, which Qt refuses
    out = Channel{mask, shift, static_cast<int>(256 / top)};
    return true;
}


// The info header's fields, whichever of its sizes the file uses.
struct InfoHeader {
    std::int32_t offBits = 0;
    std::int32_t size = 0;
    std::int64_t width = 0, height = 0;
    int planes = 0, bits = 0, compression = kRgb;
    std::int32_t coloursUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // from a V4 or V5 header
};

SampleOutcome notAccepted(const char* why)
{
    return failure(PictureError::NotAPicture, std::string("not a BMP picture Qt accepts: ") + why);
}

SampleOutcome cutShort(const char* what)
{
    return failure(PictureError::Truncated, std::string("the BMP ") + what + " cut short");
}

// The file header and the info header. Any size of the info header Qt does
// not know is read as the old 12-byte one.
std::optional<SampleOutcome> readInfoHeader(const PictureFile& file, InfoHeader& info)
{
    unsigned char head[kFileHeaderSize + kWin5InfoSize] = {};
    if (!file.readAt(0, head, kFileHeaderSize + 4) || head[0] != 'B' || head[1] != 'M')
        return notAccepted("no BMP header");
    info.offBits = i32(head + 10);
    info.size = i32(head + 14);
    const bool fullInfo = info.size == kWinInfoSize || info.size == kOs2InfoSize || info.size == kWin4InfoSize
                          || info.size == kWin5InfoSize;
    if (fullInfo) {
        const int need = info.size >= kWin4InfoSize ? info.size : kWinInfoSize;
        if (!file.readAt(kFileHeaderSize, head + kFileHeaderSize, std::size_t(need)))
            return cutShort("header is");
        info.width = i32(head + 18);
        info.height = i32(head + 22);
        info.planes = i16(head + 26);
        info.bits = i16(head + 28);
        info.compression = i32(head + 30);
        info.coloursUsed = i32(head + 46);
        if (info.size >= kWin4InfoSize)
            for (int i = 0; i < 4; ++i)
                info.masks[i] = u32(head + 54 + 4 * i);
    } else {
        if (!file.readAt(kFileHeaderSize, head + kFileHeaderSize, kOldInfoSize))
            return cutShort("header is");
        info.width = i16(head + 18);
        info.height = i16(head + 20);
        info.planes = i16(head + 22);
        info.bits = i16(head + 24);
    }
    return std::nullopt;
}

// The depths, compressions and sizes Qt's reader accepts.
std::optional<SampleOutcome> refusedByQt(const InfoHeader& info)
{
    const int bits = info.bits, compression = info.compression;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) || info.planes != 1
        || compression > kBitFields)
        return notAccepted("unsupported bit depth or compression");
    if (!(compression == kRgb || (bits == 4 && compression == kRle4) || (bits == 8 && compression == kRle8)
          || ((bits == 16 || bits == 32) && compression == kBitFields)))
        return notAccepted("unsupported compression");
    if (info.height == INT_MIN || info.width <= 0 || info.height == 0)
        return notAccepted("no pixels");
    const std::int64_t absHeight = info.height < 0 ? -info.height : info.height;
    if (info.width * absHeight > kQtMaxPixels)
        return tooLarge("more than " + sideBySide(kQtMaxSide) + " pixels, which Qt's BMP reader refuses");
    return std::nullopt;
}

// The colour table of a bitmap of 1 to 8 bits, at `pos`.
std::optional<SampleOutcome> readPalette(const PictureFile& file, const InfoHeader& info, std::int64_t& pos, BmpLayout& L)
{
    L.colourCount = info.coloursUsed ? info.coloursUsed : (1 << info.bits);
    if (L.colourCount < 1 || L.colourCount > 256)
        return notAccepted("broken colour table size");
    const int entry = info.size == kOldInfoSize ? 3 : 4;
    std::vector<unsigned char> table(std::size_t(L.colourCount) * std::size_t(entry));
    if (!file.readAt(pos, table.data(), table.size()))
        return cutShort("colour table is");
    L.palette.resize(std::size_t(L.colourCount));
    for (int i = 0; i < L.colourCount; ++i) {
        const unsigned char* e = table.data() + std::size_t(i) * std::size_t(entry);
        L.palette[std::size_t(i)] = 0xFF000000u | (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[1]) << 8) | e[0];
    }
    pos += std::int64_t(table.size());
    return std::nullopt;
}

// How the bits of a 16- to 32-bit pixel become red, green, blue and alpha.
std::optional<SampleOutcome> readChannels(const std::uint32_t (&masks)[4], BmpLayout& L)
{
    if (L.compression == kBitFields) {
        if (!fieldChannel(masks[0], L.red) || !fieldChannel(masks[1], L.green) || !fieldChannel(masks[2], L.blue)
            || !fieldChannel(masks[3], L.alpha))
            return failure(PictureError::Corrupt, "BMP colour mask of all 32 bits");
    } else if (L.bits == 24 || L.bits == 32) {
        L.red = channel(0xFF0000, 16, 1);
        L.green = channel(0xFF00, 8, 1);
        L.blue = channel(0xFF, 0, 1);
        if (L.hasAlpha)
            fieldChannel(masks[3], L.alpha);
    } else {  // 16 bits, five per channel
        L.red = channel(0x7C00, 7, 1);
        L.green = channel(0x03E0, 2, 1);
        L.blue = channel(0x001F, 0, 8);
    }
    return std::nullopt;
}

}  // namespace

std::optional<SampleOutcome> parseBmp(const PictureFile& file, BmpLayout& L)
{
    InfoHeader info;
    if (auto fail = readInfoHeader(file, info))
        return fail;
    if (auto fail = refusedByQt(info))
        return fail;
    L.width = static_cast<int>(info.width);
    L.height = static_cast<int>(info.height < 0 ? -info.height : info.height);
    L.topDown = info.height < 0;
    L.bits = info.bits;
    L.compression = info.compression;

    // The colour table or the masks follow the info header.
    std::int64_t pos = kFileHeaderSize + std::int64_t(info.size);
    if (pos < 0)  // Qt cannot seek there and reads on after the 12-byte header
        pos = kFileHeaderSize + kOldInfoSize;
    if (info.size < kWin4InfoSize && L.compression == kBitFields) {
        unsigned char m[12];
        if (!file.readAt(pos, m, sizeof m))
            return cutShort("colour masks are");
        for (int i = 0; i < 3; ++i)
            info.masks[i] = u32(m + 4 * i);
        pos += 12;
    }
    L.hasAlpha = (L.compression == kBitFields || (L.compression == kRgb && L.bits == 32 && info.masks[3] == 0xFF000000u))
                 && info.masks[3] != 0;
    if (auto fail = L.bits <= 8 ? readPalette(file, info, pos, L) : readChannels(info.masks, L))
        return fail;
    // A data offset pointing back into the headers is ignored.
    L.dataStart = (info.offBits >= 0 && info.offBits > pos) ? info.offBits : pos;
    L.stride = ((std::int64_t(L.width) * L.bits + 31) / 32) * 4;
    return std::nullopt;
}

namespace {

// Run-length encoded bitmaps, played the way Qt's decoder plays them into
// its one-byte-per-pixel buffer (bottom row first, rows bytesPerLine apart,
// runs clipped only at the end of the buffer, so a long run spills into the
// next row), while only the wanted bytes are kept.
class RlePlayer {
public:
    RlePlayer(const PictureFile& file, const BmpLayout& L, RleTargets& targets)
        : in_(file, L.dataStart), targets_(targets), four_(L.compression == kRle4), w_(L.width), h_(L.height),
          bpl_((w_ + 3) / 4 * 4), p_((h_ - 1) * bpl_), endp_(p_ + w_)
    {
        targets_.index.assign(targets_.address.size(), -1);
    }

    RlePlay play()
    {
        std::uint8_t b = 0;
        while (y_ < h_ && in_.get(b)) {
            if (!(b == 0 ? escape() : run(b)))
                break;
        }
        return std::move(play_);
    }

private:
    // Each step returns false when the playing stops (the stream's end, the
    // data running out, or a failure in play_).

    // After a 0: the end of a line or of the bitmap, a jump, or a literal
    // stretch of pixels.
    bool escape()
    {
        std::uint8_t b = 0;
        if (!in_.get(b) || b == 1) {
            play_.ended = true;
            return false;
        }
        if (b == 0) {  // end of line
            x_ = 0;
            ++y_;
            p_ = (h_ - y_ - 1) * bpl_;
            return true;
        }
        if (b == 2)
            return jump();
        return four_ ? literal4(clipped(b)) : literal8(clipped(b));
    }

    bool jump()
    {
        std::uint8_t dx = 0, dy = 0;
        if (!in_.get(dx) || !in_.get(dy))
            return false;  // the jump is unset, but nothing follows it
        x_ += dx;
        y_ += dy;
        if (std::uint64_t(x_) >= std::uint64_t(w_))
            x_ = w_ - 1;
        if (std::uint64_t(y_) >= std::uint64_t(h_))
            y_ = h_ - 1;
        p_ = (h_ - y_ - 1) * bpl_ + x_;
        return true;
    }

    bool literal8(std::int64_t count)
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
        for (auto& v : bytes)
            if (!in_.get(v)) {
                play_.failure = failure(PictureError::Truncated, "the BMP's compressed pixels are cut short");
                return false;
            }
        write(count, [&](std::int64_t k) { return int(bytes[std::size_t(k)]); });
        std::uint8_t padding = 0;
        if (count & 1)
            in_.get(padding);
        x_ += count;
        p_ += count;
        return true;
    }

    bool literal4(std::int64_t count)
    {
        const std::int64_t c = count & 0xFF;
        std::uint8_t b = std::uint8_t(c);
        std::vector<std::uint8_t> nibbles;
        nibbles.reserve(std::size_t(c));
        for (std::int64_t i = c / 2; i > 0; --i) {
            in_.get(b);  // on a short file Qt repeats the last byte read
            nibbles.push_back(b >> 4);
            nibbles.push_back(b & 0x0F);
        }
        if (c & 1) {
            std::uint8_t last = 0;
            if (!in_.get(last)) {
                // Qt writes an unset byte here; nothing follows.
                write(c, [](std::int64_t) { return -1; });
                return false;
            }
            nibbles.push_back(last >> 4);
        }
        std::uint8_t padding = 0;
        if ((((c & 3) + 1) & 2) == 2)
            in_.get(padding);
        write(std::int64_t(nibbles.size()), [&](std::int64_t k) { return int(nibbles[std::size_t(k)]); });
        p_ += std::int64_t(nibbles.size());
        x_ += c;
        return true;
    }

    // A run of `b` pixels of one value (two alternating ones in 4-bit data).
    bool run(std::uint8_t b)
    {
        const std::int64_t count = clipped(b);
        if (!four_) {
            std::uint8_t v = 0;
            if (!in_.get(v)) {
                // Qt repeats an unset byte here; nothing follows.
                write(count, [](std::int64_t) { return -1; });
                return false;
            }
            write(count, [&](std::int64_t) { return int(v); });
        } else {
            const std::int64_t c = count & 0xFF;
            std::uint8_t pair = std::uint8_t(c);
            in_.get(pair);  // on a short file Qt keeps the count as the pixel pair
            write(c, [&](std::int64_t k) { return int((k & 1) ? (pair & 0x0F) : (pair >> 4)); });
        }
        x_ += count;
        p_ += count;
        return true;
    }

    // A stretch is clipped only at the end of Qt's buffer.
    std::int64_t clipped(std::int64_t count) const { return p_ + count > endp_ ? endp_ - p_ : count; }

    // Writes count bytes from p_; value(k) gives the k-th byte.
    template <class Value>
    void write(std::int64_t count, Value&& value)
    {
        const std::vector<std::int64_t>& address = targets_.address;
        auto it = std::lower_bound(address.begin(), address.end(), p_);
        for (; it != address.end() && *it < p_ + count; ++it)
            targets_.index[std::size_t(it - address.begin())] = value(*it - p_);
    }

    PictureStream in_;
    RleTargets& targets_;
    RlePlay play_;
    const bool four_;
    const std::int64_t w_, h_, bpl_;
    std::int64_t x_ = 0, y_ = 0;
    std::int64_t p_;
    const std::int64_t endp_;
};

}  // namespace

RlePlay playRle(const PictureFile& file, const BmpLayout& L, RleTargets& targets)
{
    return RlePlayer(file, L, targets).play();
}

std::int64_t RleTargets::addressOf(const BmpLayout& L, int x, int y)
{
    const std::int64_t bpl = (std::int64_t(L.width) + 3) / 4 * 4;
    const std::int64_t row = L.topDown ? L.height - 1 - y : y;
    return row * bpl + x;
}

SampleOutcome undrawnSample(const RlePlay& play)
{
    return failure(play.ended ? PictureError::Corrupt : PictureError::Truncated,
                   play.ended ? "the BMP's compressed pixels leave a sample pixel undrawn"
                              : "the BMP's compressed pixels end before the sample pixels");
}

std::uint32_t rleArgb(const BmpLayout& L, int index)
{
    return index >= 0 && index < L.colourCount ? L.palette[std::size_t(index)] : 0;
}

std::uint32_t pixelArgb(const BmpLayout& L, const unsigned char* b, int x)
{
    if (L.bits <= 8) {
        int index;
        if (L.bits == 8)
            index = b[0];
        else if (L.bits == 4)
            index = (x & 1) ? (b[0] & 0x0F) : (b[0] >> 4);
        else
            index = (b[0] >> (7 - (x & 7))) & 1;
        if (index < L.colourCount)
            return L.palette[std::size_t(index)];
        if (L.bits == 1)
            return 0xFFFFFFFFu;  // a one-colour table reads its missing second colour as white
        return 0;                // an index past the table reads as transparent
    }
    std::uint32_t c = b[0] | (b[1] << 8);
    if (L.bits >= 24)
        c |= std::uint32_t(b[2]) << 16;
    if (L.bits == 32)
        c |= std::uint32_t(b[3]) << 24;
    const int a = L.hasAlpha ? L.alpha.value(c) : 0xFF;
    return (std::uint32_t(a) << 24) | (std::uint32_t(L.red.value(c)) << 16) | (std::uint32_t(L.green.value(c)) << 8)
           | std::uint32_t(L.blue.value(c));
}

}  // namespace pw::picture
