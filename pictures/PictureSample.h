#pragma once
// What reading a picture yields: its size and the colours of the five sample
// pixels, or the reason it could not be read.

#include "ColourSample.h"

#include <array>
#include <string>

namespace pw {

enum class PictureError {
    None,
    NotFound,      // no such file
    NotAFile,      // a folder, a pipe, a device...
    Unreadable,    // no permission or an I/O error
    NotAPicture,   // content is no picture of a kind the game reads
    Truncated,     // the file ends before the picture does
    Corrupt,       // a picture whose data cannot be decoded
    TooLarge,      // more pixels than the game accepts
};

struct PictureSample {
    int width = 0;
    int height = 0;
    std::array<SamplePoint, 5> points{};
    ColourSample colours;
};

struct SampleOutcome {
    PictureError error = PictureError::None;
    std::string reason;  // one English line for the terminal tool, "" when ok
    PictureSample sample;

    bool ok() const { return error == PictureError::None; }
};

}  // namespace pw
