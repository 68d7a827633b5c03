#include "HeifSampler.h"

#include "HeifDecoder.h"
#include "PreviewGrid.h"

namespace pw::picture {

PreviewPixels previewHeif(const PictureFile& file, PreviewSize size, Rgb background, std::optional<SampleOutcome>*)
{
    HeifPicture picture(file, true);
    HeifPixels pixels;
    if (picture.decode(pixels, size.width, size.height))
        return {};
    // As every preview: the pixel at the centre of each preview pixel's share,
    // laid over the window colour, never larger than the picture.
    PreviewGrid grid(pixels.width(), pixels.height(), size);
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            grid.set(x, y, pixels.argb(grid.sourceX(x), grid.sourceY(y)), background);
    return grid.take();
}

}  // namespace pw::picture
