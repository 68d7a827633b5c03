#pragma once
// The compressed data of a GIF frame, expanded into rows of colour indices.
//
// A classic LZW string table: every code is a prefix code plus one last
// index, so a code's string is spelled backwards by following the prefixes,
// straight into the row it belongs to; each entry also keeps the string's
// first eight indices, so short strings (most of them) are one store, and
// where it was last written whole, so a long one written earlier in the same
// row is one copy. Nothing is allocated per code; the
// memory is the table (96 KB), a spill buffer for a string that runs past
// the end of a row (4 KB) and the file buffer.
//
// The codes are cut from the data blocks bit by bit exactly as giflib cuts
// them (when codes grow a bit wider, what an empty block or a short file
// means), since Qt's reader and giflib agree on the files this game accepts.
// Decoders differ on broken data (codes not yet defined, a first code that is
// no colour), so such data is refused rather than drawn one way or another.

#include "PictureReaders.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pw::picture {

class GifLzwRows {
public:
    // `dataOffset` is the file offset of the first data block, just past the
    // LZW minimum code size `codeSize` (2..12). Above 8 the indices are
    // kept to their low 8 bits, as Qt keeps them (a colour table has at most
    // 256 colours); at 12 the table has no room for a new code at all, and
    // a code past the colours repeats the previous one's first index.
    GifLzwRows(const PictureFile& file, std::int64_t dataOffset, int codeSize, int width);

    // Fills the next row of the frame: width indices, into a buffer of
    // width + kRowSlack bytes (a string of up to eight indices is stored as
    // one eight-byte word).
    static constexpr int kRowSlack = 8;
    std::optional<SampleOutcome> next(std::uint8_t* row);

    // After the last row: data for pixels past the frame's end is refused
    // when those pixels would show, since Qt draws them on below the frame.
    std::optional<SampleOutcome> finish(bool extraPixelsShow);

private:
    enum class Status { Ok, ReadFailed, Defect };
    struct Entry {
        std::uint64_t head;    // the string's first eight indices (fewer for a short one)
        std::uint16_t prefix;  // the code of the string without its last index
        std::uint8_t last;     // the string's last index
        std::uint8_t first;    // its first index
        std::uint16_t length;  // its length
    };

    // Expands one code into `out`: its string goes there when it fits in
    // `room`, else the first `room` indices do and the rest waits in the
    // spill buffer. Sets `produced` to the string's length (0 for a clear
    // or end code). False on a failure, kept in failure_.
    bool expandOne(std::uint8_t* out, int room, int& produced);
    bool expandCode(int code, std::uint8_t* out, int room, int& produced);
    bool fail(SampleOutcome outcome);

    Status readCode(int& code);
    Status fillBits();
    Status startBlock();
    Status skipToFrameEnd();
    std::size_t ensure(std::size_t n);
    SampleOutcome readFailure(Status status);

    // The file, read in large pieces; the data block being read lies in it.
    const PictureFile& file_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferStart_;   // file offset of buffer_[0]
    std::size_t bufferSize_ = 0;
    std::size_t bufferAt_ = 0;   // the next byte past the current block
    const std::uint8_t* blockAt_ = nullptr;
    const std::uint8_t* blockEnd_ = nullptr;

    // The code reader, as giflib keeps it.
    std::uint64_t bits_ = 0;
    int bitCount_ = 0;
    int codeSize_;
    int runningCode_ = 0;
    int runningBits_ = 0;
    int maxCode1_ = 0;

    // The string table.
    int clear_;
    int next_;
    int width_;
    int old_ = 0;
    bool needFirst_ = true;
    bool ended_ = false;
    bool readFailed_ = false;
    std::optional<SampleOutcome> failure_;
    std::array<Entry, 4096> table_{};
    // Where each code's string was written out whole, counted in pixels from
    // the frame's start: a long string written earlier in the same row is
    // copied from there instead of spelled through its prefixes.
    std::array<std::int64_t, 4096> writtenAt_{};
    std::int64_t oldAt_ = -1;    // where the previous code's string starts
    std::int64_t rowStart_ = 0;  // where the row being filled starts

    // The part of a string that did not fit in its row.
    std::array<std::uint8_t, 4096 + kRowSlack> spill_{};
    int spillAt_ = 0;
    int spillEnd_ = 0;
};

}  // namespace pw::picture
