// HEIC and AVIF against the full decode by libheif (Qt has no reader for
// them): with and without alpha, cut short and hostile.

#include "AgreementChecks.h"
#include "HeifFixtures.h"

#include "HeifGridSampler.h"

#include "PictureFile.h"
#include "PictureReaders.h"
#include "PicturePreview.h"
#include "PictureSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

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

// The colours a grid of the pattern gives: each sample near the one written,
// so a tile read at the wrong place shows.
void expectPatternColours(const SampleOutcome& got, const Pattern& pattern, const std::string& what)
{
    const auto points = pw::samplePoints(pattern.width, pattern.height);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::uint32_t written = heifPixel(pattern, HeifOptions{}, points[i].x, points[i].y);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(got.sample.colours.colour[i] >> shift & 0xFF), int(written >> (16 - shift) & 0xFF), 24)
                << what << " sample " << i;
    }
}

struct GridLayout {
    const char* name;
    Pattern pattern;
    int columns, rows, tileWidth, tileHeight;
    bool phoneLike;  // one shared decoder setup, the grid's size in the meta box
};

const std::vector<GridLayout> kGridLayouts = {
    {"2 x 2 tiles dividing the picture", Pattern{128, 96, 9}, 2, 2, 64, 48, false},
    {"4 x 3 tiles reaching past the right and bottom edges", Pattern{250, 180, 4}, 4, 3, 64, 64, true},
    {"one row of tiles", Pattern{200, 40, 2}, 4, 1, 64, 40, true},
};

TEST(HeifReader, GridsAreReadFromTheTilesHoldingTheSamplesWithTheWholeDecodesPixels)
{
    ScratchDir dir;
    const auto file = dir.file("grid.heic");
    for (const GridLayout& l : kGridLayouts) {
        HeifGridParts parts = heifGridParts(l.pattern, l.columns, l.rows, l.tileWidth, l.tileHeight);
        parts.shareSetup = parts.descriptorInIdat = l.phoneLike;
        writeFile(file, assembleHeifGrid(parts).bytes);
        // The tile route itself takes the grid, decoding a few tiles or every one.
        const auto tiles = pw::picture::sampleHeifGrid(pw::picture::PictureFile(file), kOddBackground);
        ASSERT_TRUE(tiles && tiles->ok()) << l.name;
        const auto everyTile = pw::picture::sampleHeifGrid(pw::picture::PictureFile(file), kOddBackground, true);
        ASSERT_TRUE(everyTile && everyTile->ok()) << l.name;
        expectSame(*everyTile, *tiles, l.name);
        const SampleOutcome fast = expectIntactSame(file, l.name, QtReads::No);
        ASSERT_TRUE(fast.ok()) << l.name;
        EXPECT_EQ(fast.sample.width, l.pattern.width) << l.name;
        EXPECT_EQ(fast.sample.height, l.pattern.height) << l.name;
        expectPatternColours(fast, l.pattern, l.name);
    }
    expectCutsSame(dir, readFile(file), "grid", 20);
}

TEST(HeifReader, AGridWithADamagedTileHoldingNoSampleIsRefusedAsTheWholeDecodeRefusesIt)
{
    // 4 x 4 tiles of 32 x 32: the samples lie in tiles 5, 7, 10, 13 and 15,
    // the damage in tile 0 or 2.
    const Pattern pattern{128, 128, 6};
    const HeifGridParts intact = heifGridParts(pattern, 4, 4, 32, 32);
    struct Damage {
        const char* name;
        std::function<Bytes(HeifGridParts)> make;
    };
    const auto patched = [](HeifGridParts g, int tile, std::size_t at, std::vector<std::uint8_t> bytes) {
        const HeifGridFile f = assembleHeifGrid(g);
        Bytes b = f.bytes;
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(f.tileAt[std::size_t(tile)] + at));
        return b;
    };
    const std::vector<Damage> damages = {
        {"tile missing from the file", [](HeifGridParts g) { g.missingTile = 2; return assembleHeifGrid(g).bytes; }},
        {"tile beyond the end of the file", [](HeifGridParts g) { g.tileOutsideFile = 0; return assembleHeifGrid(g).bytes; }},
        {"NAL unit longer than the tile's data", [&](HeifGridParts g) { return patched(g, 0, 0, {0x00, 0x7F, 0xFF, 0xFF}); }},
        {"NAL unit shorter than its slice", [&](HeifGridParts g) { return patched(g, 2, 0, {0x00, 0x00, 0x00, 0x10}); }},
        // First slice, then picture parameter set 7 where the tile has only 0.
        {"slice header naming a missing parameter set", [&](HeifGridParts g) { return patched(g, 0, 6, {0x88}); }},
    };
    ScratchDir dir;
    const auto file = dir.file("damaged.heic");
    for (const Damage& d : damages) {
        writeFile(file, d.make(intact));
        const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
        const SampleOutcome full = pw::samplePictureFullDecode(file, kOddBackground);
        EXPECT_FALSE(full.ok()) << d.name << ": " << describe(full);
        EXPECT_FALSE(fast.ok()) << d.name << ": " << describe(fast);
    }
}

TEST(HeifReader, GridsTheTileRouteDoesNotFollowAreDecodedWhole)
{
    const Pattern pattern{96, 64, 8};
    HeifGridParts uncovered = heifGridParts(pattern, 2, 2, 32, 32);  // 64 x 64 of tiles for 96 x 64
    HeifGridParts alpha = heifGridParts(pattern, 2, 2, 48, 32);
    // An alpha plane: a band of full transparency down the middle, half
    // transparency on the right.
    std::vector<std::uint8_t> plane(std::size_t(pattern.width * pattern.height));
    for (int y = 0; y < pattern.height; ++y)
        for (int x = 0; x < pattern.width; ++x)
            plane[std::size_t(y * pattern.width + x)] = x >= 40 && x < 56 ? 0 : x >= 56 ? 128 : 255;
    alpha.alpha = encodeHevc(plane.data(), pattern.width, pattern.height, 1, 90, "ultrafast");
    const std::vector<std::pair<const char*, HeifGridParts>> cases = {
        {"tiles short of the picture", uncovered},
        {"grid with an alpha plane", alpha},
    };
    ScratchDir dir;
    const auto file = dir.file("whole.heic");
    for (const auto& [name, parts] : cases) {
        writeFile(file, assembleHeifGrid(parts).bytes);
        EXPECT_FALSE(pw::picture::sampleHeifGrid(pw::picture::PictureFile(file), kOddBackground)) << name;
        expectIntactSame(file, name, QtReads::No);
    }
    // The alpha plane counts: the centre sample lies in the transparent band.
    const SampleOutcome withAlpha = pw::samplePicture(file, kOddBackground);
    EXPECT_EQ(withAlpha.sample.colours.colour[1], kOddBackground);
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
    // A grid whose own data states 30000 x 30000 pixels, its properties a
    // small picture: libheif would allocate the stated size to decode it.
    Bytes grid = makeHeifGrid(Pattern{64, 64, 1}, 2, 2);
    for (std::size_t i = grid.size() - 4; i < grid.size(); i += 2) {
        grid[i] = 30000 >> 8;
        grid[i + 1] = 30000 & 0xFF;
    }
    writeFile(file, grid);
    EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::TooLarge);
    EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::TooLarge);
}

// The file with its meta box's version byte set to 1: libheif reads such a
// meta box all the same, the game's box reader does not.
Bytes withMetaVersionOne(Bytes f)
{
    for (std::size_t i = 4; i + 8 < f.size(); ++i)
        if (f[i] == 'm' && f[i + 1] == 'e' && f[i + 2] == 't' && f[i + 3] == 'a') {
            f[i + 4] = 1;
            return f;
        }
    throw std::runtime_error("no meta box in the test picture");
}

TEST(HeifReader, AGridWhoseBoxesCannotBeReadIsNotHandedToLibheif)
{
    // A meta box the game's reader does not follow hides the grid's stated
    // size from its check, while libheif reads the box and would allocate
    // 30000 x 30000 pixels (the fuzzer's find: a 7 KB file, 2 GB).
    ScratchDir dir;
    const auto file = dir.file("unread.heic");
    Bytes grid = makeHeifGrid(Pattern{64, 64, 1}, 2, 2);
    for (std::size_t i = grid.size() - 4; i < grid.size(); i += 2) {
        grid[i] = 30000 >> 8;
        grid[i + 1] = 30000 & 0xFF;
    }
    writeFile(file, withMetaVersionOne(grid));
    for (const SampleOutcome& o : {pw::samplePicture(file, kOddBackground), pw::samplePictureFullDecode(file, kOddBackground)}) {
        EXPECT_EQ(o.error, PictureError::Corrupt) << describe(o);
        EXPECT_NE(o.reason.find("grid"), std::string::npos) << describe(o);
    }
    // A picture that is no grid stays readable with such a meta box, as
    // libheif reads it (libheif writes pictures below 64 pixels a side as
    // grids of one tile, so this one is larger).
    writeFile(file, withMetaVersionOne(makeHeif(Pattern{128, 96, 2}, kCases[0].options)));
    expectIntactSame(file, "HEIC of meta box version 1", QtReads::No);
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
