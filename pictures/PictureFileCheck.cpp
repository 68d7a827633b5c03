/*
 * Opens the file only to report its refusal, which is ok() when the file is accepted.
 */
#include "PictureSampler.h"

#include "PictureFile.h"

namespace pw {

SampleOutcome checkPictureFile(const std::string& path)
{
    return picture::PictureFile(path).refusal();
}

}  // namespace pw
