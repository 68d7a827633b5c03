/*
 * Builds refusal texts from the limit constants and checks a pixel count against
 * kMaxDecodedPixels.
 */
#include "PictureLimits.h"

namespace pw::picture {

std::string millionsOfPixels(std::int64_t pixels)
{
    // Whole millions, rounded down: 200,000,000 gives "200 million pixels".
    return std::to_string(pixels / 1'000'000) + " million pixels";
}

std::string byteSize(std::int64_t bytes)
{
    // Whole GiB only; otherwise MB rounded down, so kGiB gives "1 GiB" and 256 MiB gives "256 MB".
    if (bytes >= kGiB && bytes % kGiB == 0)
        return std::to_string(bytes / kGiB) + " GiB";
    return std::to_string(bytes / kMiB) + " MB";
}

std::string sideBySide(int side)
{
    return std::to_string(side) + " x " + std::to_string(side);
}

SampleOutcome tooLarge(std::string reason)
{
    return failure(PictureError::TooLarge, std::move(reason));
}

std::optional<SampleOutcome> pixelsPastLimit(std::int64_t width, std::int64_t height, const std::string& what)
{
    if (width * height <= kMaxDecodedPixels)
        return std::nullopt;
    return tooLarge(what + " of more than " + millionsOfPixels(kMaxDecodedPixels));
}

}  // namespace pw::picture
