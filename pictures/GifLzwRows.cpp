#include "GifLzwRows.h"

#include <algorithm>
#include <cstring>

namespace pw::picture {
namespace {

constexpr std::size_t kFileBuffer = 64 * 1024;
constexpr int kMaxCodes = 4096;  // codes are at most 12 bits wide

// The first eight indices of a string one index longer than `entry`'s.
template <class Entry>
std::uint64_t headPlus(const Entry& entry, int index)
{
    return entry.length >= 8 ? entry.head : entry.head | (std::uint64_t(index) << (8 * entry.length));
}

// Stores a string's first eight indices (or all of a shorter one, with what
// follows it overwritten by the next string).
void storeHead(std::uint8_t* at, std::uint64_t head)
{
    std::memcpy(at, &head, 8);
}

}  // namespace

GifLzwRows::GifLzwRows(const PictureFile& file, std::int64_t dataOffset, int codeSize, int width)
    : file_(file), buffer_(kFileBuffer), bufferStart_(dataOffset), codeSize_(codeSize), clear_(1 << codeSize),
      next_(clear_ + 2), width_(width)
{
    runningCode_ = clear_ + 2;
    runningBits_ = codeSize_ + 1;
    maxCode1_ = 1 << runningBits_;
    for (int i = 0; i < clear_; ++i)
        table_[std::size_t(i)] = Entry{std::uint8_t(i), 0, std::uint8_t(i), std::uint8_t(i), 1};
}

// Makes up to n bytes past the current block readable in the buffer; returns
// how many are (fewer only at the end of the file).
std::size_t GifLzwRows::ensure(std::size_t n)
{
    std::size_t have = bufferSize_ - bufferAt_;
    if (have >= n)
        return have;
    std::memmove(buffer_.data(), buffer_.data() + bufferAt_, have);
    bufferStart_ += std::int64_t(bufferAt_);
    bufferAt_ = 0;
    bufferSize_ = have;
    blockAt_ = blockEnd_ = nullptr;  // only called between blocks
    const std::int64_t from = bufferStart_ + std::int64_t(have);
    const std::size_t want =
        std::size_t(std::clamp<std::int64_t>(file_.size() - from, 0, std::int64_t(buffer_.size() - have)));
    if (want > 0 && file_.readAt(from, buffer_.data() + have, want))
        bufferSize_ += want;
    return bufferSize_;
}

// giflib reads a whole data block at once: a block the file cuts short is a
// read failure even when the bits still needed are in it, and an empty block
// before the end code is a defect.
GifLzwRows::Status GifLzwRows::startBlock()
{
    const std::size_t have = ensure(256);
    if (have < 1)
        return Status::ReadFailed;
    const std::size_t length = buffer_[bufferAt_++];
    if (length == 0)
        return Status::Defect;
    if (have - 1 < length)
        return Status::ReadFailed;
    blockAt_ = buffer_.data() + bufferAt_;
    blockEnd_ = blockAt_ + length;
    bufferAt_ += length;
    return Status::Ok;
}

// After the end code: the rest of the blocks, up to the empty one that ends
// the frame's data, are passed over.
GifLzwRows::Status GifLzwRows::skipToFrameEnd()
{
    blockAt_ = blockEnd_;
    for (;;) {
        const std::size_t have = ensure(256);
        if (have < 1)
            return Status::ReadFailed;
        const std::size_t length = buffer_[bufferAt_++];
        if (length == 0)
            return Status::Ok;
        if (have - 1 < length)
            return Status::ReadFailed;
        bufferAt_ += length;
    }
}

// The bytes of the current block go into the bit buffer as they are needed;
// the next block is opened only when a code needs bits from it.
GifLzwRows::Status GifLzwRows::fillBits()
{
    while (bitCount_ < runningBits_) {
        if (blockAt_ == blockEnd_) {
            if (const Status s = startBlock(); s != Status::Ok)
                return s;
        }
        while (bitCount_ <= 56 && blockAt_ < blockEnd_) {
            bits_ |= std::uint64_t(*blockAt_++) << bitCount_;
            bitCount_ += 8;
        }
    }
    return Status::Ok;
}

// Codes start one bit wider than the minimum code size and grow by a bit
// whenever the next code to be defined no longer fits, up to 12 bits.
[[gnu::always_inline]] inline GifLzwRows::Status GifLzwRows::readCode(int& code)
{
    if (bitCount_ < runningBits_) {
        if (const Status s = fillBits(); s != Status::Ok)
            return s;
    }
    code = int(bits_ & ((1u << runningBits_) - 1));
    bits_ >>= runningBits_;
    bitCount_ -= runningBits_;
    if (runningCode_ < kMaxCodes + 1 && ++runningCode_ > maxCode1_ && runningBits_ < 12) {
        maxCode1_ <<= 1;
        ++runningBits_;
    }
    return Status::Ok;
}

SampleOutcome GifLzwRows::readFailure(Status status)
{
    readFailed_ = true;
    if (status == Status::ReadFailed)
        return failure(PictureError::Truncated, "GIF cut short: the frame's data ends early");
    return failure(PictureError::Corrupt, "GIF cannot be decoded: an empty block inside the frame's data");
}

bool GifLzwRows::fail(SampleOutcome outcome)
{
    failure_ = std::move(outcome);
    return false;
}

bool GifLzwRows::expandOne(std::uint8_t* out, int room, int& produced)
{
    produced = 0;
    int code = 0;
    if (const Status s = readCode(code); s != Status::Ok)
        return fail(readFailure(s));
    return expandCode(code, out, room, produced);
}

bool GifLzwRows::expandCode(int code, std::uint8_t* out, int room, int& produced)
{
    produced = 0;
    const int end = clear_ + 1;
    if (code == end) {
        if (const Status s = skipToFrameEnd(); s != Status::Ok)
            return fail(readFailure(s));
        ended_ = true;
        return true;
    }
    if (code == clear_) {
        runningCode_ = clear_ + 2;
        runningBits_ = codeSize_ + 1;
        maxCode1_ = 1 << runningBits_;
        next_ = clear_ + 2;
        needFirst_ = true;
        return true;
    }
    if (needFirst_) {
        if (code >= clear_)
            return fail(failure(PictureError::Corrupt, "GIF data that starts with an undefined code"));
        out[0] = std::uint8_t(code);
        produced = 1;
        old_ = code;
        needFirst_ = false;
        return true;
    }

    // The string of a known code, or for the code about to be defined the
    // previous string followed by its own first index. With a code size of
    // 12 that code lies past the table and is never defined.
    const bool known = code < next_;
    if ((!known && code != next_) || (!known && old_ >= kMaxCodes))
        return fail(failure(PictureError::Corrupt, "GIF data with an undefined code"));
    const Entry old = old_ < kMaxCodes ? table_[std::size_t(old_)] : Entry{};
    const int firstIndex = known ? table_[std::size_t(code)].first : old.first;
    const int length = known ? table_[std::size_t(code)].length : old.length + 1;
    std::uint8_t* dst = length <= room ? out : spill_.data();
    std::uint8_t* p = dst + length - 1;
    int c = code;
    if (!known) {
        *p-- = std::uint8_t(firstIndex);
        c = old_;
    }
    while (c > end) {
        const Entry& e = table_[std::size_t(c)];
        *p-- = e.last;
        c = e.prefix;
    }
    *p = std::uint8_t(c);
    if (dst != out) {
        std::memcpy(out, spill_.data(), std::size_t(room));
        spillAt_ = room;
        spillEnd_ = length;
    }
    produced = length;

    if (next_ < kMaxCodes) {
        writtenAt_[std::size_t(next_)] = oldAt_;
        table_[std::size_t(next_++)] = Entry{headPlus(old, firstIndex), std::uint16_t(old_), std::uint8_t(firstIndex),
                                             old.first, std::uint16_t(old.length + 1)};
    }
    old_ = code;
    return true;
}

// The common codes are expanded here, with the reader's state in locals:
// the stores into the row are bytes, which the compiler must otherwise
// assume may change any member. Everything else goes through expandCode.
std::optional<SampleOutcome> GifLzwRows::next(std::uint8_t* row)
{
    int at = 0;
    if (spillAt_ < spillEnd_) {
        at = std::min(width_, spillEnd_ - spillAt_);
        std::memcpy(row, spill_.data() + spillAt_, std::size_t(at));
        spillAt_ += at;
    }
    const int width = width_;
    const int clear = clear_;
    const int end = clear + 1;
    Entry* const table = table_.data();
    while (at < width) {
        if (ended_)
            return failure(PictureError::Truncated, "the GIF frame's data ends before its last pixel row");
        int code = 0;
        if (const Status s = readCode(code); s != Status::Ok) {
            fail(readFailure(s));
            return failure_;
        }
        const int next = next_;
        const int old = old_;
        if (code < next && code != clear && code != end && !needFirst_ && next < kMaxCodes) {
            const Entry& e = table[code];
            const int length = e.length;
            if (length <= width - at) {
                const std::int64_t here = rowStart_ + at;
                const std::int64_t there = writtenAt_[std::size_t(code)];
                if (length > 8 && there >= rowStart_ && there + length <= here) {
                    std::memcpy(row + at, row + (there - rowStart_), std::size_t(length));
                } else {
                    // The string's tail, beyond its first eight, backwards.
                    std::uint8_t* p = row + at + length - 1;
                    int c = code;
                    for (int k = length; k > 8; --k) {
                        const Entry& link = table[c];
                        *p-- = link.last;
                        c = link.prefix;
                    }
                    storeHead(row + at, e.head);
                }
                // The new code's string, the previous one and this one's
                // first index, lies whole where the previous one starts.
                const Entry& o = table[old];
                writtenAt_[std::size_t(next)] = oldAt_;
                table[next] = Entry{headPlus(o, e.first), std::uint16_t(old), e.first, o.first, std::uint16_t(o.length + 1)};
                next_ = next + 1;
                old_ = code;
                oldAt_ = here;
                at += length;
                continue;
            }
        }
        if (code == next && next < kMaxCodes && !needFirst_) {
            // The code about to be defined: the previous string, just
            // written, and its own first index again (flat areas).
            const Entry& o = table[old];
            const std::int64_t here = rowStart_ + at;
            if (o.length + 1 <= width - at && oldAt_ >= rowStart_ && oldAt_ + o.length <= here) {
                std::memcpy(row + at, row + (oldAt_ - rowStart_), o.length);
                row[at + o.length] = o.first;
                writtenAt_[std::size_t(next)] = oldAt_;
                table[next] = Entry{headPlus(o, o.first), std::uint16_t(old), o.first, o.first, std::uint16_t(o.length + 1)};
                next_ = next + 1;
                old_ = code;
                oldAt_ = here;
                at += o.length + 1;
                continue;
            }
        }
        int produced = 0;
        if (!expandCode(code, row + at, width - at, produced))
            return failure_;
        if (produced > 0)
            oldAt_ = rowStart_ + at;
        at += std::min(produced, width - at);
    }
    rowStart_ += width;
    return std::nullopt;
}

std::optional<SampleOutcome> GifLzwRows::finish(bool extraPixelsShow)
{
    std::int64_t extra = spillEnd_ - spillAt_;
    while (!ended_ && extra == 0) {
        int produced = 0;
        if (!expandOne(spill_.data(), 4096, produced)) {
            if (failure_->error == PictureError::Corrupt && !readFailed_)
                return failure_;
            // The data just stops; every pixel is there. But Qt also draws
            // what a cut-off last block holds, which giflib drops.
            if (extraPixelsShow)
                return failure(PictureError::Truncated, "the GIF frame's data is cut short");
            return std::nullopt;
        }
        extra += produced;
    }
    if (extra > 0 && extraPixelsShow)
        return failure(PictureError::Corrupt, "the GIF frame holds more pixels than its size");
    return std::nullopt;
}

}  // namespace pw::picture
