#include "DeriveWarrior.h"

#include "PictureSampler.h"

namespace pw {

DeriveResult DeriveWarrior(const std::string& path, Rgb background)
{
    DeriveResult result;
    result.picture = samplePicture(path, background);
    if (result.ok())
        result.derivation = deriveFromColours(result.picture.sample.colours);
    return result;
}

}  // namespace pw
