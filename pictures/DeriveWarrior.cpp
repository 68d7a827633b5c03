/*
 * Samples a picture, by path or from an already opened file, and derives the warrior from its five
 * sample colours only when sampling succeeds; otherwise the result carries the failure and a
 * default derivation.
 */
#include "DeriveWarrior.h"

#include "PictureSampler.h"

namespace pw {

namespace {

DeriveResult derived(SampleOutcome picture)
{
    DeriveResult result;
    result.picture = std::move(picture);
    if (result.ok())
        result.derivation = deriveFromColours(result.picture.sample.colours);
    return result;
}

}  // namespace

DeriveResult DeriveWarrior(const std::string& path, Rgb background)
{
    return derived(samplePicture(path, background));
}

DeriveResult DeriveWarrior(const picture::PictureFile& file, Rgb background)
{
    return derived(samplePicture(file, background));
}

}  // namespace pw
