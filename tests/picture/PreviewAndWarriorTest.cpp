// A chosen picture's one reading, for the kinds whose warrior readers do not
// walk the whole file: a HEIC or AVIF decoded whole for its preview gives
// its warrior from that decode (never from a thumbnail), and WebP and TIFF
// pictures larger than Qt's own allocation limit still get a preview.

#include "HeifFixtures.h"
#include "TiffFixtures.h"
#include "WebpFixtures.h"

#include "PicturePreview.h"
#include "PictureReadings.h"
#include "PictureSampler.h"

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

using namespace pwtest;

namespace {

const QSize kDisplay(118, 118);

void check(const heif_error& e) { checkLibheif(e); }

heif_image* patternImage(const Pattern& p)
{
    heif_image* image = nullptr;
    check(heif_image_create(p.width, p.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image));
    check(heif_image_add_plane(image, heif_channel_interleaved, p.width, p.height, 8));
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int r, g, b;
            p.rgb(x / 8, y / 8, r, g, b);
            std::uint8_t* px = plane + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3;
            px[0] = std::uint8_t(r);
            px[1] = std::uint8_t(g);
            px[2] = std::uint8_t(b);
        }
    return image;
}

enum class Thumbnail { None, Small, FullSizeOfAnotherPicture };

// A width x height picture of the pattern: alone, with a thumbnail of at
// most 160 pixels a side as phones write them, or with a damaged file's
// "thumbnail" of the picture's own size that shows another picture.
void writeHeif(const std::filesystem::path& file, const Pattern& p, bool av1, Thumbnail thumbnailKind)
{
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    check(heif_context_get_encoder_for_format(ctx, av1 ? heif_compression_AV1 : heif_compression_HEVC, &encoder));
    heif_encoder_set_parameter(encoder, av1 ? "speed" : "preset", av1 ? "9" : "ultrafast");
    heif_image* image = patternImage(p);
    heif_image_handle* handle = nullptr;
    check(heif_context_encode_image(ctx, image, encoder, nullptr, &handle));
    if (thumbnailKind == Thumbnail::Small) {
        heif_image_handle* thumbnail = nullptr;
        check(heif_context_encode_thumbnail(ctx, image, handle, encoder, nullptr, 160, &thumbnail));
        heif_image_handle_release(thumbnail);
    } else if (thumbnailKind == Thumbnail::FullSizeOfAnotherPicture) {
        heif_image* other = patternImage(Pattern{p.width, p.height, p.seed + 1});
        heif_image_handle* thumbnail = nullptr;
        check(heif_context_encode_image(ctx, other, encoder, nullptr, &thumbnail));
        // libheif 1.15 writes the thumbnail reference from its second
        // argument to its first, the other way round from its header.
        check(heif_context_assign_thumbnail(ctx, thumbnail, handle));
        heif_image_handle_release(thumbnail);
        heif_image_release(other);
    }
    check(heif_context_write_to_file(ctx, file.c_str()));
    heif_image_handle_release(handle);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(ctx);
}

TEST(PreviewAndWarrior, AHeifDecodedWholeForItsPreviewGivesItsWarriorFromThatDecode)
{
    ScratchDir dir;
    const Pattern pattern{400, 304, 9};
    for (const bool av1 : {false, true})
        for (const Thumbnail thumbnail : {Thumbnail::None, Thumbnail::Small, Thumbnail::FullSizeOfAnotherPicture}) {
            const std::string what = std::string(av1 ? "AVIF" : "HEIC") + " with thumbnail kind " + std::to_string(int(thumbnail));
            const auto file = dir.file(av1 ? "p.avif" : "p.heic");
            writeHeif(file, pattern, av1, thumbnail);
            std::optional<pw::SampleOutcome> sample;
            ASSERT_FALSE(pw::decodePreview(file, kDisplay, &sample).isNull()) << what;
            const pw::SampleOutcome alone = pw::samplePicture(file, pw::kWindowBackground);
            ASSERT_TRUE(alone.ok()) << what;
            // From a thumbnail the samples would be another picture's.
            ASSERT_EQ(sample.has_value(), thumbnail == Thumbnail::None) << what;
            if (sample) {
                EXPECT_EQ(sample->sample.width, alone.sample.width) << what;
                EXPECT_EQ(sample->sample.height, alone.sample.height) << what;
                EXPECT_EQ(sample->sample.colours, alone.sample.colours) << what;
            }
            pw::PictureReadings readings;
            const auto reading = readings.read(file, kDisplay);
            ASSERT_TRUE(reading->warrior.ok()) << what;
            EXPECT_EQ(reading->warrior.picture.sample.colours, alone.sample.colours) << what;
            EXPECT_EQ(reading->warrior.status(), pw::DeriveWarrior(file).status()) << what;
        }
}

TEST(PreviewAndWarrior, WebpAndTiffPastQtsAllocationLimitHavePreviews)
{
    // 5800 x 5800: 33.6 megapixels, 134 MB decoded, past the 128 MB Qt
    // allows by itself; in big flat squares, so the files are quick to write.
    ScratchDir dir;
    const Pattern pattern{5800, 5800, 4, 400};
    const WebpOptions webp{true};
    const TiffOptions tiff{2, 8, 3, false, 8, false, 64};
    const auto webpFile = dir.file("big.webp");
    const auto tiffFile = dir.file("big.tif");
    writeFile(webpFile, makeWebp(pattern, webp));
    writeFile(tiffFile, makeTiff(pattern, tiff, dir.path()));
    // Preview pixel (x, y) shows the centre of its share of the picture.
    const auto source = [&](int at, int size, int shown) { return (2 * at + 1) * size / (2 * shown); };
    for (const bool isWebp : {true, false}) {
        const auto& file = isWebp ? webpFile : tiffFile;
        const QImage preview = pw::decodePreview(file, kDisplay);
        ASSERT_EQ(preview.size(), kDisplay) << file;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{117, 0}, std::pair{60, 99}}) {
            const int sx = source(x, pattern.width, kDisplay.width()), sy = source(y, pattern.height, kDisplay.height());
            const QColor written = isWebp ? QColor::fromRgb(pwtest::webpPixel(pattern, webp, sx, sy))
                                          : QColor(int(tiffSample(pattern, tiff, sx, sy, 0)),
                                                   int(tiffSample(pattern, tiff, sx, sy, 1)),
                                                   int(tiffSample(pattern, tiff, sx, sy, 2)));
            EXPECT_EQ(preview.pixelColor(x, y), written) << file << " " << x << "," << y;
        }
    }
}

}  // namespace
