#include "HeifSampler.h"

#include "HeifDecoder.h"
#include "PreviewGrid.h"

namespace pw::picture {

PreviewPixels previewHeif(const PictureFile& file, PreviewSize size, Rgb background, std::optional<SampleOutcome>* sample)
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
    // Where no thumbnail served, the pixels are the primary image, decoded
    // whole as the warrior's reader decodes it, so the warrior's samples are
    // taken from them instead of decoding the picture a second time. A
    // thumbnail never gives the warrior, even one that states the picture's
    // own size.
    if (sample && !pixels.fromThumbnail() && pixels.width() == picture.width() && pixels.height() == picture.height()) {
        SampleOutcome out;
        out.sample.width = pixels.width();
        out.sample.height = pixels.height();
        out.sample.points = samplePoints(pixels.width(), pixels.height());
        for (std::size_t i = 0; i < out.sample.points.size(); ++i)
            out.sample.colours.colour[i] = overBackground(pixels.argb(out.sample.points[i].x, out.sample.points[i].y), background);
        *sample = std::move(out);
    }
    return grid.take();
}

}  // namespace pw::picture
