#include "HeifSampler.h"

#include "HeifDecoder.h"
#include "HeifGridSampler.h"

namespace pw::picture {

namespace {

SampleOutcome sample(const std::string& path, Rgb background, bool limited)
{
    // A phone's grid of tiles: only the tiles holding the samples.
    if (limited)
        if (auto grid = sampleHeifGrid(path, background))
            return *grid;
    HeifPicture picture(path, limited);
    HeifPixels pixels;
    if (auto fail = picture.decode(pixels))
        return *fail;
    SampleOutcome out;
    out.sample.width = pixels.width();
    out.sample.height = pixels.height();
    out.sample.points = samplePoints(pixels.width(), pixels.height());
    for (std::size_t i = 0; i < 5; ++i) {
        const std::uint32_t c = pixels.argb(out.sample.points[i].x, out.sample.points[i].y);
        out.sample.colours.colour[i] =
            compositeOver(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF), int(c >> 24), background);
    }
    return out;
}

}  // namespace

SampleOutcome sampleHeif(const std::string& path, Rgb background) { return sample(path, background, true); }

SampleOutcome sampleHeifFullDecode(const std::string& path, Rgb background) { return sample(path, background, false); }

}  // namespace pw::picture
