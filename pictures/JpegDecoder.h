#pragma once
// libjpeg-turbo set up for the game's readers: the file read in large pieces
// with its end read as an end-of-image marker (as Qt's reader does), errors
// caught with setjmp, warnings counted, and the limits that keep a hostile
// file cheap. Both the sampler and the preview decode through it.

#include "PictureReaders.h"

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace pw::picture {

inline constexpr std::size_t kBufferSize = 64 * 1024;
// Each scan of a progressive file walks the whole coefficient buffer, so a
// file of a great many tiny scans costs time out of all proportion to its
// size. Real files have about ten.
inline constexpr int kMaxScans = 100;

struct Source {
    jpeg_source_mgr pub{};
    int fd = -1;
    bool eof = false;
    JOCTET buffer[kBufferSize];
};

struct ErrorManager {
    jpeg_error_mgr pub{};
    std::jmp_buf jump;
    Source* source = nullptr;
    bool ranOut = false;  // the compressed data ended in the middle of the picture
    bool tooManyScans = false;
    JDIMENSION ranOutRow = 0;
    j_decompress_ptr info = nullptr;
};


// Everything libjpeg needs, kept out of the function that calls setjmp.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager err;
    Source src;
    jpeg_progress_mgr progress{};
    bool created = false;

    explicit Decoder(int fd);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    void create();
    SampleOutcome failed() const;
};

// Qt draws one-component pictures as grey, three-component ones as RGB and
// Adobe-style (inverted) CMYK as RGB scaled by K; any other layout it leaves
// undefined, which the game refuses.
bool layoutSupported(const jpeg_decompress_struct& info);

Rgb pixelColour(const jpeg_decompress_struct& info, const JSAMPLE* row, int x, Rgb background);

// A picture stored in several scans (progressive ones) is gathered in a
// buffer of every coefficient of the picture before a row can come out:
// two bytes a coefficient, 64 a block. Nothing a camera or a photo editor
// writes comes near kMaxCoefficientBuffer; past it a file is refused before
// anything is decoded. Called after jpeg_read_header.
inline constexpr std::int64_t kMaxCoefficientBuffer = std::int64_t(256) << 20;
std::int64_t coefficientBufferBytes(jpeg_decompress_struct& info);
std::optional<SampleOutcome> coefficientBufferTooLarge(jpeg_decompress_struct& info);

}  // namespace pw::picture
