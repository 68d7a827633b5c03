#pragma once
// How every reader reads its picture file: a position in the file (or in a
// stretch of it, such as the PNG an icon stores) with a buffer in front of
// it, so that the libraries' many small reads of a few bytes do not each
// cost a system call, while a large read goes straight into the reader's
// own memory. Each library gets its bytes through one of these: giflib,
// libjpeg, libpng, libtiff and libheif through their read callbacks, and the
// game's own parsers (BMP, GIF codes) directly.

#include "PictureFile.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pw::picture {

class PictureStream {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    // The bytes [start, end) of the file; the whole file when end is -1.
    explicit PictureStream(const PictureFile& file, std::int64_t start = 0, std::int64_t end = -1);
    PictureStream(const PictureStream&) = delete;
    PictureStream& operator=(const PictureStream&) = delete;

    const PictureFile& file() const { return file_; }
    std::int64_t position() const { return position_; }
    std::int64_t end() const { return end_; }
    // Anywhere, even past the end (where nothing can be read).
    void seek(std::int64_t position) { position_ = position; }
    void skip(std::int64_t n) { position_ += n; }

    // Up to n bytes from the position, moving past them: fewer only at the
    // end of the stretch; -1 when nothing could be read because the file
    // cannot be read there (an I/O error, or a position before the stretch).
    std::int64_t read(void* out, std::size_t n);
    bool readExactly(void* out, std::size_t n) { return read(out, n) == std::int64_t(n); }

    // The next byte; false at the end.
    bool get(std::uint8_t& byte)
    {
        const std::int64_t inBuffer = position_ - bufferStart_;
        if (inBuffer >= 0 && inBuffer < std::int64_t(bufferSize_)) {
            byte = buffer_[std::size_t(inBuffer)];
            ++position_;
            return true;
        }
        return read(&byte, 1) == 1;
    }

    // Up to n (at most kBufferSize) bytes from the position in one piece,
    // fewer only at the end, without moving past them. They stay where they
    // are until the next peek or read that has to fill the buffer again.
    std::span<const std::uint8_t> peek(std::size_t n);

private:
    // Fills the buffer from the position; false when nothing could be read.
    bool fill();

    const PictureFile& file_;
    std::int64_t start_;
    std::int64_t end_;
    std::int64_t position_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferStart_ = 0;  // the file offset of buffer_[0]
    std::size_t bufferSize_ = 0;    // how many bytes of it hold the file
};

}  // namespace pw::picture
