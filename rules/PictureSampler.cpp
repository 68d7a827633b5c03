/*
 * Samples a picture by decoding it whole through the full-decode sampler.
 */
#include "PictureSampler.h"

namespace pw {

SampleOutcome samplePicture(const std::string& path, Rgb background)
{
    return samplePictureFullDecode(path, background);
}

}  // namespace pw
