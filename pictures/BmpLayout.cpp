// BMP: the headers and the palette say where every pixel lies; only
// run-length encoded bitmaps have to be played through, keeping the wanted
// pixels alone.
//
// The rules below follow what Qt's BMP reader accepts and how it turns the
// bits into colours, so that these readers and a full decode always agree.

#include "BmpLayout.h"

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


// Sequential reading of the compressed pixels.
class ByteStream {
public:
    ByteStream(const PictureFile& file, std::int64_t start) : file_(file), pos_(start) {}
    bool get(std::uint8_t& b)
    {
        if (at_ == filled_ && !refill())
            return false;
        b = buffer_[at_++];
        return true;
    }

private:
    bool refill()
    {
        const std::int64_t left = file_.size() - pos_;
        if (left <= 0)
            return false;
        const std::size_t n = std::size_t(std::min<std::int64_t>(left, std::int64_t(sizeof buffer_)));
        if (!file_.readAt(pos_, buffer_, n))
            return false;
        pos_ += std::int64_t(n);
        at_ = 0;
        filled_ = n;
        return true;
    }
    const PictureFile& file_;
    std::int64_t pos_;
    std::size_t at_ = 0, filled_ = 0;
    std::uint8_t buffer_[16384];
};

}  // namespace

std::optional<SampleOutcome> parseBmp(const PictureFile& file, BmpLayout& L)
{
    const auto notAccepted = [](const char* why) {
        return failure(PictureError::NotAPicture, std::string("not a BMP picture Qt accepts: ") + why);
    };
    unsigned char head[kFileHeaderSize + kWin5InfoSize] = {};
    if (!file.readAt(0, head, kFileHeaderSize + 4) || head[0] != 'B' || head[1] != 'M')
        return notAccepted("no BMP header");
    const std::int32_t offBits = i32(head + 10);
    const std::int32_t infoSize = i32(head + 14);
    const bool fullInfo = infoSize == kWinInfoSize || infoSize == kOs2InfoSize || infoSize == kWin4InfoSize
                          || infoSize == kWin5InfoSize;
    std::int64_t width, height;
    int planes, bits, compression = kRgb;
    std::int32_t coloursUsed = 0;
    if (fullInfo) {
        const int need = infoSize >= kWin4InfoSize ? infoSize : kWinInfoSize;
        if (!file.readAt(kFileHeaderSize, head + kFileHeaderSize, std::size_t(need)))
            return failure(PictureError::Truncated, "the BMP header is cut short");
        width = i32(head + 18);
        height = i32(head + 22);
        planes = i16(head + 26);
        bits = i16(head + 28);
        compression = i32(head + 30);
        coloursUsed = i32(head + 46);
    } else {
        // Any other header size is read as the old 12-byte one.
        if (!file.readAt(kFileHeaderSize, head + kFileHeaderSize, kOldInfoSize))
            return failure(PictureError::Truncated, "the BMP header is cut short");
        width = i16(head + 18);
        height = i16(head + 20);
        planes = i16(head + 22);
        bits = i16(head + 24);
    }
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) || planes != 1
        || compression > kBitFields)
        return notAccepted("unsupported bit depth or compression");
    if (!(compression == kRgb || (bits == 4 && compression == kRle4) || (bits == 8 && compression == kRle8)
          || ((bits == 16 || bits == 32) && compression == kBitFields)))
        return notAccepted("unsupported compression");
    if (height == INT_MIN || width <= 0 || height == 0)
        return notAccepted("no pixels");
    const std::int64_t absHeight = height < 0 ? -height : height;
    if (width * absHeight > std::int64_t(16384) * 16384)
        return failure(PictureError::TooLarge, "more than 16384 x 16384 pixels, which Qt's BMP reader refuses");
    L.width = static_cast<int>(width);
    L.height = static_cast<int>(absHeight);
    L.topDown = height < 0;
    L.bits = bits;
    L.compression = compression;

    // The colour table or the masks follow the info header.
    std::int64_t pos = kFileHeaderSize + std::int64_t(infoSize);
    if (pos < 0)  // Qt cannot seek there and reads on after the 12-byte header
        pos = kFileHeaderSize + kOldInfoSize;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (infoSize >= kWin4InfoSize) {
        for (int i = 0; i < 4; ++i)
            masks[i] = u32(head + 54 + 4 * i);
    } else if (compression == kBitFields) {
        unsigned char m[12];
        if (!file.readAt(pos, m, sizeof m))
            return failure(PictureError::Truncated, "the BMP colour masks are cut short");
        for (int i = 0; i < 3; ++i)
            masks[i] = u32(m + 4 * i);
        pos += 12;
    }
    L.hasAlpha = (compression == kBitFields || (compression == kRgb && bits == 32 && masks[3] == 0xFF000000u))
                 && masks[3] != 0;

    if (bits <= 8) {
        L.colourCount = coloursUsed ? coloursUsed : (1 << bits);
        if (L.colourCount < 1 || L.colourCount > 256)
            return notAccepted("broken colour table size");
        const int entry = infoSize == kOldInfoSize ? 3 : 4;
        std::vector<unsigned char> table(std::size_t(L.colourCount) * std::size_t(entry));
        if (!file.readAt(pos, table.data(), table.size()))
            return failure(PictureError::Truncated, "the BMP colour table is cut short");
        L.palette.resize(std::size_t(L.colourCount));
        for (int i = 0; i < L.colourCount; ++i) {
            const unsigned char* e = table.data() + std::size_t(i) * std::size_t(entry);
            L.palette[std::size_t(i)] = 0xFF000000u | (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[1]) << 8) | e[0];
        }
        pos += std::int64_t(table.size());
    } else if (compression == kBitFields) {
        if (!fieldChannel(masks[0], L.red) || !fieldChannel(masks[1], L.green) || !fieldChannel(masks[2], L.blue)
            || !fieldChannel(masks[3], L.alpha))
            return failure(PictureError::Corrupt, "BMP colour mask of all 32 bits");
    } else if (bits == 24 || bits == 32) {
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
    // A data offset pointing back into the headers is ignored.
    L.dataStart = (offBits >= 0 && offBits > pos) ? offBits : pos;
    L.stride = ((std::int64_t(L.width) * bits + 31) / 32) * 4;
    return std::nullopt;
}


// Run-length encoded bitmaps, played the way Qt's decoder plays them into
// its one-byte-per-pixel buffer (bottom row first, rows bytesPerLine apart,
// runs clipped only at the end of the buffer, so a long run spills into the
// next row), while only the wanted bytes are kept.
RlePlay playRle(const PictureFile& file, const BmpLayout& L, RleTargets& targets)
{
    const std::int64_t w = L.width, h = L.height;
    const std::int64_t bpl = (w + 3) / 4 * 4;
    const std::vector<std::int64_t>& address = targets.address;
    targets.index.assign(address.size(), -1);
    RlePlay play;
    // Writes count bytes from p; value(k) gives the k-th byte.
    const auto write = [&](std::int64_t p, std::int64_t count, auto&& value) {
        auto it = std::lower_bound(address.begin(), address.end(), p);
        for (; it != address.end() && *it < p + count; ++it)
            targets.index[std::size_t(it - address.begin())] = value(*it - p);
    };
    ByteStream in(file, L.dataStart);
    const bool four = L.compression == kRle4;
    std::int64_t x = 0, y = 0;
    std::int64_t p = (h - 1) * bpl;
    const std::int64_t endp = p + w;
    bool& ended = play.ended;
    std::uint8_t b = 0;
    while (y < h) {
        if (!in.get(b))
            break;
        if (b == 0) {
            if (!in.get(b) || b == 1) {
                ended = true;
                break;
            }
            if (b == 0) {  // end of line
                x = 0;
                ++y;
                p = (h - y - 1) * bpl;
            } else if (b == 2) {  // jump
                std::uint8_t dx = 0, dy = 0;
                if (!in.get(dx) || !in.get(dy))
                    break;  // the jump is unset, but nothing follows it
                x += dx;
                y += dy;
                if (std::uint64_t(x) >= std::uint64_t(w))
                    x = w - 1;
                if (std::uint64_t(y) >= std::uint64_t(h))
                    y = h - 1;
                p = (h - y - 1) * bpl + x;
            } else {  // a literal stretch of b pixels
                std::int64_t count = b;
                if (p + count > endp)
                    count = endp - p;
                if (!four) {
                    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
                    for (auto& v : bytes)
                        if (!in.get(v))
                        {
                            play.failure = failure(PictureError::Truncated, "the BMP's compressed pixels are cut short");
                            return play;
                        }
                    write(p, count, [&](std::int64_t k) { return int(bytes[std::size_t(k)]); });
                    std::uint8_t padding = 0;
                    if (count & 1)
                        in.get(padding);
                    x += count;
                    p += count;
                } else {
                    const std::int64_t c = count & 0xFF;
                    b = std::uint8_t(c);
                    std::vector<std::uint8_t> nibbles;
                    nibbles.reserve(std::size_t(c));
                    for (std::int64_t i = c / 2; i > 0; --i) {
                        in.get(b);  // on a short file Qt repeats the last byte read
                        nibbles.push_back(b >> 4);
                        nibbles.push_back(b & 0x0F);
                    }
                    if (c & 1) {
                        std::uint8_t last = 0;
                        if (!in.get(last)) {
                            // Qt writes an unset byte here; nothing follows.
                            write(p, c, [](std::int64_t) { return -1; });
                            break;
                        }
                        nibbles.push_back(last >> 4);
                    }
                    std::uint8_t padding = 0;
                    if ((((c & 3) + 1) & 2) == 2)
                        in.get(padding);
                    write(p, std::int64_t(nibbles.size()), [&](std::int64_t k) { return int(nibbles[std::size_t(k)]); });
                    p += std::int64_t(nibbles.size());
                    x += c;
                }
            }
        } else {  // a run of b pixels of one value
            std::int64_t count = b;
            if (p + count > endp)
                count = endp - p;
            if (!four) {
                std::uint8_t v = 0;
                if (!in.get(v)) {
                    // Qt repeats an unset byte here; nothing follows.
                    write(p, count, [](std::int64_t) { return -1; });
                    break;
                }
                write(p, count, [&](std::int64_t) { return int(v); });
            } else {
                const std::int64_t c = count & 0xFF;
                b = std::uint8_t(c);
                in.get(b);  // on a short file Qt keeps the count as the pixel pair
                const std::uint8_t pair = b;
                write(p, c, [&](std::int64_t k) { return int((k & 1) ? (pair & 0x0F) : (pair >> 4)); });
            }
            x += count;
            p += count;
        }
    }
    (void)x;
    return play;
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
