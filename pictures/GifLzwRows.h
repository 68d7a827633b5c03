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
// the end of a row (4 KB) and the stream's buffer.
//
// The codes are cut from the data blocks bit by bit exactly as giflib cuts
// them (when codes grow a bit wider, what an empty block or a short file
// means), since Qt's reader and giflib agree on the files this game accepts.
// Decoders differ on broken data (codes not yet defined, a first code that is
// no colour), so such data is refused rather than drawn one way or another.

#include "PictureStream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pw::picture {

class GifLzwRows {
public:
    // `in` stands at the first data block, just past the LZW minimum code
    // size `codeSize` (2..12). Above 8 the indices are
    // kept to their low 8 bits, as Qt keeps them (a colour table has at most
    // 256 colours); at 12 the table has no room for a new code at all, and
    // a code past the colours repeats the previous one's first index.
    GifLzwRows(PictureStream& in, int codeSize, int width);

    // Fills the next row of the frame: width indices, into a buffer of
    // width + kRowSlack bytes (a string of up to eight indices is stored as
    // one eight-byte word).
    static constexpr int kRowSlack = 8;
    std::optional<SampleOutcome> next(std::uint8_t* row);

    // After the last row: data for pixels past the frame's end is refused
    // when those pixels would show, since Qt draws them on below the frame;
    // otherwise the rest of the frame's codes, up to the end code, are
    // decoded as Qt's reader decodes them (GifTrailingCodes), to its verdict.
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

    // Expands a code into `out`: its string goes there when it fits in
    // `room`, else the first `room` indices do and the rest waits in the
    // spill buffer; without `out` the code only defines the next table entry.
    // Sets `produced` to the string's length (0 for a clear or end code).
    // False on a failure, kept in failure_.
    bool expandCode(int code, std::uint8_t* out, int room, int& produced);
    void spell(int code, bool known, int firstIndex, int length, std::uint8_t* out, int room);
    // The next code, only followed through the table.
    bool passOverOne(int& produced);
    bool fail(SampleOutcome outcome);

    Status readCode(int& code);
    Status fillBits();
    std::optional<SampleOutcome> finishAsQtDecodes();
    // The file offset of the byte holding the last bit of the code just read.
    std::int64_t lastCodeByte() const;
    Status readBlock(std::size_t& length, const std::uint8_t*& bytes);
    Status startBlock();
    Status skipToFrameEnd();
    SampleOutcome readFailure(Status status);

    // The data block being read lies in the stream's buffer.
    PictureStream& in_;
    const std::uint8_t* blockBase_ = nullptr;  // its first byte
    std::int64_t blockFileStart_ = 0;           // the file offset of that byte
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
