/*
 * Reads a stretch of a PictureFile through a buffer holding bufferSize_ file bytes from
 * bufferStart_. read() copies from the buffer while the position lies in it, refills it otherwise,
 * and sends requests of a whole buffer or more straight to the file. peek() keeps the unread
 * buffered bytes and tops the buffer up behind them. The buffer is allocated only at the first
 * fill.
 */
#include "PictureStream.h"

#include <algorithm>
#include <cstring>

namespace pw::picture {

PictureStream::PictureStream(const PictureFile& file, std::int64_t start, std::int64_t end)
    : file_(file), start_(start), end_(end < 0 ? file.size() : end), position_(start)
{
}

bool PictureStream::fill()
{
    const std::int64_t left = end_ - position_;
    if (position_ < start_ || left <= 0)
        return false;
    if (buffer_.empty())
        buffer_.resize(kBufferSize);
    // One buffer's worth, fewer near the end: with 10 bytes left, 10 are read.
    const std::size_t n = std::size_t(std::min<std::int64_t>(left, std::int64_t(kBufferSize)));
    if (!file_.readAt(position_, buffer_.data(), n))
        return false;
    bufferStart_ = position_;
    bufferSize_ = n;
    return true;
}

std::int64_t PictureStream::read(void* out, std::size_t n)
{
    auto* to = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    bool failed = false;
    while (done < n) {
        const std::int64_t inBuffer = position_ - bufferStart_;
        if (inBuffer >= 0 && inBuffer < std::int64_t(bufferSize_)) {
            const std::size_t k = std::min(n - done, bufferSize_ - std::size_t(inBuffer));
            std::memcpy(to + done, buffer_.data() + inBuffer, k);
            done += k;
            position_ += std::int64_t(k);
            continue;
        }
        const std::int64_t left = end_ - position_;
        // The end of the stretch gives a short count, not an error.
        if (left <= 0)
            break;
        if (position_ < start_) {
            failed = true;
            break;
        }
        // Once a buffer or more is still wanted, buffering gains nothing: reading 100 KiB with 1
        // KiB buffered copies that 1 KiB, then reads 99 KiB directly.
        if (n - done >= kBufferSize) {
            // Large reads go straight to the reader.
            const std::size_t k = std::size_t(std::min<std::int64_t>(left, std::int64_t(n - done)));
            if (!file_.readAt(position_, to + done, k)) {
                failed = true;
                break;
            }
            done += k;
            position_ += std::int64_t(k);
            continue;
        }
        if (!fill()) {
            failed = true;
            break;
        }
    }
    // A failure after some bytes is a short count; -1 comes only when nothing was read.
    return done == 0 && failed ? -1 : std::int64_t(done);
}

std::span<const std::uint8_t> PictureStream::peek(std::size_t n)
{
    // A larger request is cut to kBufferSize, so the span may be short even mid-file.
    n = std::min(n, kBufferSize);
    const std::int64_t inBuffer = position_ - bufferStart_;
    std::size_t have = 0;
    if (inBuffer >= 0 && inBuffer <= std::int64_t(bufferSize_))
        have = bufferSize_ - std::size_t(inBuffer);
    if (have < n && position_ >= start_) {
        // What is left of the buffer moves to its front, and the rest is
        // filled from the file.
        if (buffer_.empty())
            buffer_.resize(kBufferSize);
        if (have > 0)
            std::memmove(buffer_.data(), buffer_.data() + inBuffer, have);
        bufferStart_ = position_;
        bufferSize_ = have;
        const std::int64_t from = position_ + std::int64_t(have);
        const std::size_t want = std::size_t(std::clamp<std::int64_t>(end_ - from, 0, std::int64_t(kBufferSize - have)));
        // A failed read leaves only the moved bytes in the span.
        if (want > 0 && file_.readAt(from, buffer_.data() + have, want))
            bufferSize_ += want;
        have = bufferSize_;
    }
    if (have == 0)
        return {};
    return {buffer_.data() + (position_ - bufferStart_), std::min(n, have)};
}

}  // namespace pw::picture
