// HEIC and AVIF against the full decode by libheif (Qt has no reader for
// them): with and without alpha, cut short and hostile.

#include "AgreementChecks.h"
#include "HeifFixtures.h"

#include "PictureReaders.h"
#include "PicturePreview.h"
#include "PictureSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace pwtest;
using pw::PictureError;
using pw::SampleOutcome;

namespace {

struct HeifCase {
    const char* name;
    HeifOptions options;
};

const std::vector<HeifCase> kCases = {
    {"HEIC", HeifOptions{}},
    {"HEIC with alpha", HeifOptions{false, true, 90}},
    {"AVIF", HeifOptions{true, false, 90}},
    {"AVIF with alpha", HeifOptions{true, true, 90}},
};

TEST(HeifReader, PicturesMatchTheFullDecodeAndKeepTheirColours)
{
    ScratchDir dir;
    const auto file = dir.file("p.heic");
    for (const auto& c : kCases)
        for (auto [w, h] : {std::pair{8, 8}, std::pair{64, 48}, std::pair{40, 96}}) {
            const Pattern pattern{w, h, w + h};
            writeFile(file, makeHeif(pattern, c.options));
            const std::string what = std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h);
            const SampleOutcome fast = expectIntactSame(file, what, QtReads::No);
            ASSERT_TRUE(fast.ok()) << what;
            EXPECT_EQ(fast.sample.width, w) << what;
            EXPECT_EQ(fast.sample.height, h) << what;
            // Lossy coding moves colours a little; a pixel read from the wrong
            // place or with the wrong transparency is far off.
            const auto points = pw::samplePoints(w, h);
            for (std::size_t i = 0; i < 5; ++i) {
                const std::uint32_t written = heifPixel(pattern, c.options, points[i].x, points[i].y);
                const pw::Rgb expected = pw::compositeOver(int(written >> 16 & 0xFF), int(written >> 8 & 0xFF),
                                                           int(written & 0xFF), int(written >> 24), kOddBackground);
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(int(fast.sample.colours.colour[i] >> shift & 0xFF), int(expected >> shift & 0xFF), 24)
                        << what << " sample " << i;
            }
        }
}

TEST(HeifReader, GridPicturesAreReadWhole)
{
    ScratchDir dir;
    const auto file = dir.file("grid.heic");
    const Pattern pattern{128, 96, 9};
    writeFile(file, makeHeifGrid(pattern, 2, 2));
    const SampleOutcome fast = expectIntactSame(file, "2 x 2 grid", QtReads::No);
    ASSERT_TRUE(fast.ok());
    EXPECT_EQ(fast.sample.width, 128);
    EXPECT_EQ(fast.sample.height, 96);
    // Every sample pixel comes from its own tile, at its place in the picture.
    const auto points = pw::samplePoints(128, 96);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::uint32_t written = heifPixel(pattern, HeifOptions{}, points[i].x, points[i].y);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(fast.sample.colours.colour[i] >> shift & 0xFF), int(written >> (16 - shift) & 0xFF), 24)
                << "sample " << i;
    }
    expectCutsSame(dir, readFile(file), "grid", 20);
}

TEST(HeifReader, CutShortFilesAgreeWithTheFullDecodeAndGiveNoWarrior)
{
    ScratchDir dir;
    for (const auto& c : kCases) {
        const int warriors = expectCutsSame(dir, makeHeif(Pattern{64, 48, 3}, c.options), c.name, 30);
        EXPECT_EQ(warriors, 0) << c.name;
    }
}

// A real file with the size its `ispe` box gives patched.
Bytes withStoredSize(Bytes f, std::uint32_t w, std::uint32_t h)
{
    for (std::size_t i = 0; i + 16 < f.size(); ++i)
        if (f[i] == 'i' && f[i + 1] == 's' && f[i + 2] == 'p' && f[i + 3] == 'e')
            for (int k = 0; k < 4; ++k) {
                f[i + 8 + std::size_t(k)] = std::uint8_t(w >> (24 - 8 * k));
                f[i + 12 + std::size_t(k)] = std::uint8_t(h >> (24 - 8 * k));
            }
    return f;
}

TEST(HeifReader, PicturesPastTheLimitsFailAtOnce)
{
    ScratchDir dir;
    const auto file = dir.file("huge.heic");
    for (const auto& c : {kCases[0], kCases[2]}) {
        writeFile(file, withStoredSize(makeHeif(Pattern{64, 48, 1}, c.options), 20000, 20000));
        EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::TooLarge) << c.name;
        // libheif would decode the small picture the data holds; the stated
        // size is refused in both.
        EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::TooLarge) << c.name;
    }
}

TEST(HeifReader, FilesAreKnownByTheirCompatibleBrandsToo)
{
    // A newer major brand ("mif2") with "mif1" or "heic" among the brands the
    // file is compatible with is HEIF all the same, as libheif reads it; a
    // file none of whose brands are HEIF's is no picture.
    ScratchDir dir;
    const auto file = dir.file("brands.heic");
    for (const auto& c : {kCases[0], kCases[2]}) {
        Bytes f = makeHeif(Pattern{32, 24, 2}, c.options);
        ASSERT_EQ(std::string(f.begin() + 4, f.begin() + 8), "ftyp");
        std::copy_n("mif2", 4, f.begin() + 8);
        writeFile(file, f);
        expectIntactSame(file, std::string(c.name) + " of major brand mif2", QtReads::No);
        const std::size_t boxEnd = std::size_t(f[2]) << 8 | f[3];
        for (std::size_t at = 16; at + 4 <= boxEnd; at += 4)
            std::copy_n("mp41", 4, f.begin() + std::ptrdiff_t(at));
        writeFile(file, f);
        EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::NotAPicture) << c.name;
    }
}

TEST(HeifReader, PreviewsAreDecodedAtTheSizeShown)
{
    ScratchDir dir;
    const auto file = dir.file("preview.avif");
    const Pattern pattern{96, 64, 5};
    writeFile(file, makeHeif(pattern, kCases[2].options));
    const QImage small = pw::decodePreview(file, QSize(24, 16));
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(small.size(), QSize(24, 16));
    const QImage whole = pw::decodePreview(file, QSize(200, 200));
    EXPECT_EQ(whole.size(), QSize(96, 64));  // never enlarged here
    const std::uint32_t written = heifPixel(pattern, kCases[2].options, 52, 20);
    EXPECT_NEAR(qRed(whole.pixel(52, 20)), int(written >> 16 & 0xFF), 24);
    writeFile(file, Bytes(12, 0));
    EXPECT_TRUE(pw::decodePreview(file, QSize(24, 16)).isNull());
}

}  // namespace
