#pragma once
// libjpeg-turbo set up for the game's readers, once for all of them: the
// file read in large pieces with its end read as an end-of-image marker (as
// Qt's reader does), errors caught with setjmp, warnings counted, and the
// limits that keep a hostile file cheap (PictureLimits.h). The sampler, the
// preview and the verdict the full decode shares all decode through it.

#include "PictureStream.h"

#include <csetjmp>
#include <cstdio>
#include <optional>

extern "C" {
#include <jpeglib.h>
}

namespace pw::picture {

struct Source {
    explicit Source(const PictureFile& file) : stream(file) {}
    jpeg_source_mgr pub{};
    PictureStream stream;
    bool eof = false;
    JOCTET buffer[PictureStream::kBufferSize];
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

    explicit Decoder(const PictureFile& file);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Creates the decompressor with the game's limits, reads the header and
    // starts decompressing: the refusal when the picture is none the game
    // shows (a colour layout Qt leaves undefined, a coefficient buffer past
    // its limit). Called once setjmp(err.jump) is set, which catches what
    // libjpeg throws on the way.
    std::optional<SampleOutcome> start();
    // A buffer for one row of the picture, in libjpeg's pool for it.
    JSAMPARRAY rowBuffer();
    // The refusal for what libjpeg threw.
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
// writes comes near kMaxJpegCoefficientBytes; past it a file is refused
// before anything is decoded. Called after jpeg_read_header.
std::int64_t coefficientBufferBytes(jpeg_decompress_struct& info);

}  // namespace pw::picture
