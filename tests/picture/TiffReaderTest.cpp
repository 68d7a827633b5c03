// TIFF against Qt's full decode: strips and tiles, several colour layouts
// and compressions, cut short, and pages past the limits.

#include "AgreementChecks.h"
#include "TiffFixtures.h"

#include "PictureReaders.h"
#include "PictureSampler.h"

#include <gtest/gtest.h>

#include <tiffio.h>

using namespace pwtest;
using pw::PictureError;
using pw::SampleOutcome;

namespace {

template <class Change>
TiffOptions tiff(Change&& change) { TiffOptions o; change(o); return o; }

struct TiffCase {
    const char* name;
    TiffOptions options;
};

const std::vector<TiffCase> kCases = {
    {"RGB", tiff([](auto&) {})},
    {"RGB LZW", tiff([](auto& o) { o.compression = COMPRESSION_LZW; })},
    {"RGB deflate, tiles", tiff([](auto& o) { o.compression = COMPRESSION_ADOBE_DEFLATE; o.tiled = true; })},
    {"RGB PackBits, planes apart", tiff([](auto& o) { o.compression = COMPRESSION_PACKBITS; o.separatePlanes = true; })},
    {"RGB and alpha", tiff([](auto& o) { o.samples = 4; })},
    {"RGB and premultiplied alpha, tiles", tiff([](auto& o) { o.samples = 4; o.associatedAlpha = true; o.tiled = true; })},
    {"RGB 16-bit", tiff([](auto& o) { o.bits = 16; })},
    {"grey", tiff([](auto& o) { o.photometric = 1; o.samples = 1; })},
    {"grey 16-bit, tiles", tiff([](auto& o) { o.photometric = 1; o.samples = 1; o.bits = 16; o.tiled = true; })},
    {"white is zero", tiff([](auto& o) { o.photometric = 0; o.samples = 1; })},
    {"black and white", tiff([](auto& o) { o.photometric = 1; o.samples = 1; o.bits = 1; })},
    {"palette, tiles", tiff([](auto& o) { o.photometric = 3; o.samples = 1; o.tiled = true; })},
};

TEST(TiffReader, EveryLayoutAndSizeMatchesQt)
{
    ScratchDir dir;
    const auto file = dir.file("p.tif");
    for (const auto& c : kCases)
        for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{33, 17}, std::pair{40, 1}, std::pair{70, 41}}) {
            writeFile(file, makeTiff(Pattern{w, h, w + h}, c.options, dir.path()));
            const std::string what = std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h);
            const int tileBytes = 16 * 16 * c.options.samples * c.options.bits / 8;
            if (c.options.tiled && tileBytes > w * h * 4) {
                // Qt refuses a page smaller than one of its tiles; so does the game.
                EXPECT_FALSE(pw::samplePicture(file, kOddBackground).ok()) << what;
                EXPECT_FALSE(pw::samplePictureFullDecode(file, kOddBackground).ok()) << what;
                continue;
            }
            expectIntactSame(file, what);
        }
}

TEST(TiffReader, StripsAndTilesGiveTheStoredColours)
{
    ScratchDir dir;
    const auto file = dir.file("stored.tif");
    const Pattern pattern{70, 41, 4};
    const auto points = pw::samplePoints(pattern.width, pattern.height);
    for (bool tiled : {false, true}) {
        const TiffOptions o = tiff([&](auto& o) { o.tiled = tiled; o.compression = COMPRESSION_LZW; });
        writeFile(file, makeTiff(pattern, o, dir.path()));
        const SampleOutcome got = pw::samplePicture(file, kOddBackground);
        ASSERT_TRUE(got.ok()) << describe(got);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(got.sample.colours.colour[i],
                      pw::makeRgb(int(tiffSample(pattern, o, points[i].x, points[i].y, 0)),
                                  int(tiffSample(pattern, o, points[i].x, points[i].y, 1)),
                                  int(tiffSample(pattern, o, points[i].x, points[i].y, 2))))
                << (tiled ? "tiles " : "strips ") << i;
    }
}

TEST(TiffReader, CutShortFilesAgreeWithTheFullDecode)
{
    ScratchDir dir;
    for (const auto& c : kCases)
        expectCutsSame(dir, makeTiff(Pattern{37, 29, 5}, c.options, dir.path()), c.name, 20);
}

TEST(TiffReader, PagesPastTheLimitFailAtOnce)
{
    ScratchDir dir;
    Bytes f = makeTiff(Pattern{8, 8, 1}, tiff([](auto&) {}), dir.path());
    // Patch the width and height entries of the first directory (little-endian file).
    const std::uint32_t ifd = std::uint32_t(f[4]) | std::uint32_t(f[5]) << 8 | std::uint32_t(f[6]) << 16 | std::uint32_t(f[7]) << 24;
    const int entries = f[ifd] | f[ifd + 1] << 8;
    for (int e = 0; e < entries; ++e) {
        const std::size_t at = ifd + 2 + 12 * std::size_t(e);
        const int tag = f[at] | f[at + 1] << 8;
        if (tag == TIFFTAG_IMAGEWIDTH || tag == TIFFTAG_IMAGELENGTH) {
            const int type = f[at + 2] | f[at + 3] << 8;
            const std::uint32_t side = 20000;
            f[at + 8] = std::uint8_t(side), f[at + 9] = std::uint8_t(side >> 8);
            if (type == TIFF_LONG)
                f[at + 10] = 0, f[at + 11] = 0;
        }
    }
    const auto file = dir.file("huge.tif");
    writeFile(file, f);
    EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::TooLarge);
    EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::TooLarge);
}

}  // namespace
