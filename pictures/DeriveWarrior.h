#pragma once
// A picture file becomes a warrior: the same picture always gives the same one.

#include "PictureSample.h"
#include "WarriorFormula.h"

#include <string>

namespace pw {

struct DeriveResult {
    SampleOutcome picture;        // size, sample points and colours, or the failure
    WarriorDerivation derivation; // bytes, S, level, type key, statistics

    bool ok() const { return picture.ok(); }
    const WarriorStatus& status() const { return derivation.warrior; }
};

namespace picture {
class PictureFile;
}

DeriveResult DeriveWarrior(const std::string& path, Rgb background = kWindowBackground);
// The same for a file opened already (see PictureFile).
DeriveResult DeriveWarrior(const picture::PictureFile& file, Rgb background = kWindowBackground);

}  // namespace pw
