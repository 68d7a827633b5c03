#pragma once
// What reading a picture yields: its size and the colours of the five sample
// pixels, or the reason it could not be read.

#include "ColourSample.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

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

namespace picture {

// A reading that gives no warrior, and why.
inline SampleOutcome failure(PictureError error, std::string reason)
{
    SampleOutcome out;
    out.error = error;
    out.reason = std::move(reason);
    return out;
}

// A colour 0xAARRGGBB (straight alpha) laid over the background.
inline Rgb overBackground(std::uint32_t argb, Rgb background)
{
    return compositeOver(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF), int(argb >> 24), background);
}

}  // namespace picture

}  // namespace pw
