#include "HevcTileCheck.h"

#include <algorithm>

namespace pw::picture {

namespace {

// Bounds of the syntax read, far past what an encoder writes: a side no
// HEVC level reaches, and the bytes a slice header's extension may claim.
constexpr std::uint32_t kMaxSide = 65536;
constexpr std::uint32_t kMaxSliceHeaderExtensionBytes = 1000;

// The payload of a NAL unit without its emulation prevention bytes (the 3 of
// every 00 00 03), as the decoder reads it.
std::vector<std::uint8_t> unescaped(const std::uint8_t* p, std::size_t n)
{
    std::vector<std::uint8_t> out;
    out.reserve(n);
    int zeros = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (zeros >= 2 && p[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = p[i] == 0 ? zeros + 1 : 0;
        out.push_back(p[i]);
    }
    return out;
}

// Bits of a parameter set or slice header. Reading past the end, or an
// Exp-Golomb code longer than the decoder takes (20 leading zeros), sets
// `bad`.
class Bits {
public:
    explicit Bits(const std::vector<std::uint8_t>& b) : b_(b) {}

    bool bad() const { return bad_; }

    std::uint32_t u(int n)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (pos_ >= b_.size() * 8) {
                bad_ = true;
                return 0;
            }
            v = v << 1 | ((b_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
            ++pos_;
        }
        return v;
    }
    bool flag() { return u(1) != 0; }
    void skip(int n) { u(n); }
    std::uint32_t ue()
    {
        int zeros = 0;
        while (!bad_ && u(1) == 0)
            if (++zeros > 20) {
                bad_ = true;
                return 0;
            }
        return bad_ ? 0 : (std::uint32_t(1) << zeros) - 1 + u(zeros);
    }
    std::int32_t se()
    {
        const std::uint32_t v = ue();
        return (v & 1) ? std::int32_t((v + 1) / 2) : -std::int32_t(v / 2);
    }

private:
    const std::vector<std::uint8_t>& b_;
    std::size_t pos_ = 0;
    bool bad_ = false;
};

void skipProfileTierLevel(Bits& r, int maxSubLayers)
{
    r.skip(96);  // general profile and level
    std::vector<std::pair<bool, bool>> sub;
    for (int i = 0; i < maxSubLayers - 1; ++i) {
        const bool profile = r.flag();
        sub.push_back({profile, r.flag()});
    }
    if (maxSubLayers > 1)
        for (int i = maxSubLayers - 1; i < 8; ++i)
            r.skip(2);
    for (auto [profile, level] : sub) {
        if (profile)
            r.skip(88);
        if (level)
            r.skip(8);
    }
}

bool skipScalingLists(Bits& r)
{
    for (int size = 0; size < 4; ++size)
        for (int matrix = 0; matrix < 6; matrix += size == 3 ? 3 : 1) {
            if (!r.flag()) {
                if (r.ue() > std::uint32_t(size == 3 ? matrix / 3 : matrix))
                    return false;
                continue;
            }
            if (size > 1) {
                const int dc = r.se();
                if (dc < -7 || dc > 247)
                    return false;
            }
            for (int i = 0; i < (size == 0 ? 16 : 64); ++i) {
                const int delta = r.se();
                if (delta < -128 || delta > 127)
                    return false;
            }
        }
    return !r.bad();
}

bool readSequence(Bits& r, HevcParameterSets& sets)
{
    r.skip(4);  // video parameter set
    const int maxSubLayers = int(r.u(3)) + 1;
    if (maxSubLayers > 7)
        return false;
    r.skip(1);
    skipProfileTierLevel(r, maxSubLayers);
    HevcParameterSets::Sequence s;
    const std::uint32_t id = r.ue();
    s.chromaFormat = int(r.ue());
    if (id >= 16 || s.chromaFormat > 3)
        return false;
    if (s.chromaFormat == 3)
        s.separateColourPlanes = r.flag();
    const std::uint32_t width = r.ue(), height = r.ue();
    if (r.flag())
        for (int i = 0; i < 4; ++i)
            r.ue();  // conformance window
    s.bitDepthLuma = int(r.ue()) + 8;
    const std::uint32_t chromaDepth = r.ue() + 8;
    const std::uint32_t pocBits = r.ue() + 4;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || s.bitDepthLuma > 16 || chromaDepth > 16
        || pocBits > 16)
        return false;
    const bool perSubLayer = r.flag();
    for (int i = perSubLayer ? 0 : maxSubLayers - 1; i < maxSubLayers; ++i)
        for (int k = 0; k < 3; ++k)
            r.ue();
    const std::uint32_t minCb = r.ue() + 3, diffCb = r.ue();
    r.ue();
    r.ue();
    r.ue();
    r.ue();
    if (minCb > 6 || diffCb > 3 || minCb + diffCb > 6)
        return false;
    if (r.flag() && r.flag() && !skipScalingLists(r))
        return false;
    r.skip(1);  // asymmetric motion partitions
    s.sampleAdaptiveOffset = r.flag();
    if (r.bad())
        return false;
    const std::uint32_t ctb = 1u << (minCb + diffCb);
    s.widthInCtbs = int((width + ctb - 1) / ctb);
    s.heightInCtbs = int((height + ctb - 1) / ctb);
    sets.sequences[int(id)] = s;
    return true;
}

bool readPicture(Bits& r, HevcParameterSets& sets)
{
    HevcParameterSets::Picture p;
    const std::uint32_t id = r.ue();
    p.sequence = int(r.ue());
    if (id >= 64 || p.sequence >= 16)
        return false;
    p.dependentSlices = r.flag();
    p.outputFlag = r.flag();
    p.extraSliceHeaderBits = int(r.u(3));
    r.skip(2);  // sign data hiding, CABAC init
    r.ue();
    r.ue();
    p.initQp = 26 + r.se();
    r.skip(2);  // constrained intra, transform skip
    if (r.flag())
        r.ue();  // QP delta depth
    r.se();
    r.se();
    p.chromaQpOffsetsInSlices = r.flag();
    r.skip(3);  // weighted prediction, bi-prediction, transquant bypass
    p.tiles = r.flag();
    p.entropySync = r.flag();
    if (p.tiles) {
        p.tileColumns = int(r.ue()) + 1;
        p.tileRows = int(r.ue()) + 1;
        if (p.tileColumns > 64 || p.tileRows > 64)
            return false;
        if (!r.flag()) {
            for (int i = 0; i < p.tileColumns - 1 + p.tileRows - 1; ++i)
                r.ue();
        }
        r.skip(1);
    }
    p.loopFilterAcrossSlices = r.flag();
    if (r.flag()) {
        p.deblockingOverride = r.flag();
        p.deblockingDisabled = r.flag();
        if (!p.deblockingDisabled) {
            r.se();
            r.se();
        }
    }
    if (r.flag() && !skipScalingLists(r))
        return false;
    r.skip(1);  // list modification
    r.ue();     // parallel merge level
    p.sliceHeaderExtension = r.flag();
    // Extensions (range, multilayer...) change slice headers: not followed.
    if (r.flag() || r.bad())
        return false;
    sets.pictures[int(id)] = p;
    return true;
}

std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

constexpr int kIdrWithLeadingPictures = 19, kIdrAlone = 20;
constexpr int kVideoParameters = 32, kSequenceParameters = 33, kPictureParameters = 34;
constexpr int kEndOfSequence = 36, kEndOfStream = 37, kPrefixSei = 39, kSuffixSei = 40;
constexpr int kDecodedPictureHash = 132;

// The slice header of an IDR picture's first slice, read as the decoder
// reads it; true when every field is one the decoder takes.
bool sliceHeaderReads(const HevcParameterSets& sets, const std::vector<std::uint8_t>& rbsp)
{
    Bits r(rbsp);
    r.skip(16);  // NAL unit header
    if (!r.flag())
        return false;  // not the picture's first slice: the tile holds more than one
    r.skip(1);         // no output of prior pictures
    const auto picture = sets.pictures.find(int(r.ue()));
    if (r.bad() || picture == sets.pictures.end())
        return false;
    const HevcParameterSets::Picture& p = picture->second;
    const auto sequence = sets.sequences.find(p.sequence);
    if (sequence == sets.sequences.end())
        return false;
    const HevcParameterSets::Sequence& s = sequence->second;
    if (s.separateColourPlanes || s.chromaFormat == 0)
        return false;
    r.skip(p.extraSliceHeaderBits);
    if (r.ue() != 2)
        return false;  // not an intra slice
    if (p.outputFlag)
        r.skip(1);
    bool filtered = false;
    if (s.sampleAdaptiveOffset) {
        const bool luma = r.flag(), chroma = r.flag();
        filtered = luma || chroma;
    }
    const int qp = p.initQp + r.se();
    if (qp < -6 * (s.bitDepthLuma - 8) || qp > 51)
        return false;
    if (p.chromaQpOffsetsInSlices) {
        const int cb = r.se(), cr = r.se();
        if (cb < -12 || cb > 12 || cr < -12 || cr > 12)
            return false;
    }
    bool deblockingDisabled = p.deblockingDisabled;
    if (p.deblockingOverride && r.flag()) {
        deblockingDisabled = r.flag();
        if (!deblockingDisabled) {
            const int beta = r.se(), tc = r.se();
            if (beta < -6 || beta > 6 || tc < -6 || tc > 6)
                return false;
        }
    }
    if (p.loopFilterAcrossSlices && (filtered || !deblockingDisabled))
        r.skip(1);
    if (p.tiles || p.entropySync) {
        const std::uint32_t entries = r.ue();
        if (p.entropySync && entries >= std::uint32_t(s.heightInCtbs))
            return false;
        if (p.tiles && entries > std::uint32_t(p.tileColumns * p.tileRows))
            return false;
        if (entries > 0) {
            const std::uint32_t bits = r.ue() + 1;
            if (bits > 32)
                return false;
            for (std::uint32_t i = 0; i < entries && !r.bad(); ++i)
                r.skip(int(bits));
        }
    }
    if (p.sliceHeaderExtension) {
        const std::uint32_t n = r.ue();
        if (n > kMaxSliceHeaderExtensionBytes)
            return false;
        for (std::uint32_t i = 0; i < n && !r.bad(); ++i)
            r.skip(8);
    }
    return !r.bad();
}

}  // namespace

std::optional<HevcParameterSets> readHevcSetup(const std::uint8_t* box, std::size_t size)
{
    // Box header, then 22 bytes of configuration and the count of NAL arrays.
    if (size < 8 + 23)
        return std::nullopt;
    HevcParameterSets sets;
    std::size_t at = 8 + 22;
    const int arrays = box[at++];
    for (int a = 0; a < arrays; ++a) {
        if (size - at < 3)
            return std::nullopt;
        const int units = box[at + 1] << 8 | box[at + 2];
        at += 3;
        for (int u = 0; u < units; ++u) {
            if (size - at < 2)
                return std::nullopt;
            const std::size_t n = std::size_t(box[at] << 8 | box[at + 1]);
            at += 2;
            if (size - at < n || n < 2)
                return std::nullopt;
            const int type = box[at] >> 1 & 0x3F;
            if (type == kSequenceParameters || type == kPictureParameters) {
                const auto rbsp = unescaped(box + at, n);
                Bits r(rbsp);
                r.skip(16);
                if (!(type == kSequenceParameters ? readSequence(r, sets) : readPicture(r, sets)))
                    return std::nullopt;
            }
            at += n;
        }
    }
    if (at != size || sets.pictures.empty())
        return std::nullopt;
    return sets;
}

HevcTileVerdict checkHevcTile(const HevcParameterSets& sets, std::uint64_t size, const TileReader& read)
{
    // The decoder is handed units each after a 4-byte length.
    constexpr std::size_t kHeaderBytes = 1024;  // far more than an intra slice header takes
    std::uint64_t at = 0;
    int pictures = 0;
    bool unsure = false;
    while (at < size) {
        std::uint8_t length[4];
        if (size - at < 4)
            return HevcTileVerdict::CutShort;
        if (!read(at, length, 4))
            return HevcTileVerdict::Unsure;
        const std::uint64_t n = be32(length);
        at += 4;
        if (n > size - at)
            return HevcTileVerdict::CutShort;
        if (unsure || n < 3) {
            unsure = true;
            at += n;
            continue;
        }
        std::uint8_t head[kHeaderBytes];
        const std::size_t got = std::size_t(std::min<std::uint64_t>(n, kHeaderBytes));
        if (!read(at, head, got))
            return HevcTileVerdict::Unsure;
        at += n;
        const int type = head[0] >> 1 & 0x3F;
        const int layer = (head[0] & 1) << 5 | head[1] >> 3;
        const int temporal = head[1] & 7;
        if ((head[0] & 0x80) || layer != 0 || temporal != 1) {
            unsure = true;
            continue;
        }
        if (type < kVideoParameters) {
            // One picture a tile, an IDR picture in one slice (what cameras write).
            if (++pictures > 1 || (type != kIdrWithLeadingPictures && type != kIdrAlone)) {
                unsure = true;
                continue;
            }
            const auto rbsp = unescaped(head, got);
            if (!sliceHeaderReads(sets, rbsp))
                unsure = true;
        } else if (type == kVideoParameters || type == kSequenceParameters || type == kPictureParameters
                   || type == kEndOfSequence || type == kEndOfStream) {
            unsure = true;  // parameter sets of its own, or a sequence ended: not followed
        } else if (type == kPrefixSei || type == kSuffixSei) {
            // The decoder reads one message, and only a picture hash can fail.
            int payload = 0;
            std::size_t k = 2;
            while (k < got && head[k] == 0xFF)
                payload += head[k++];
            if (k >= got || payload + head[k] == kDecodedPictureHash)
                unsure = true;
        }
        // Access unit delimiters, filler and reserved units are skipped by the decoder.
    }
    if (unsure || pictures != 1)
        return HevcTileVerdict::Unsure;
    return HevcTileVerdict::Fine;
}

}  // namespace pw::picture
