// TIFF against Qt's full decode: strips and tiles, several colour layouts
// and compressions, cut short, and pages past the limits.

#include "AgreementChecks.h"
#include "TiffFixtures.h"

#include "PicturePreview.h"
#include "PictureReaders.h"
#include "PictureSampler.h"

#include <gtest/gtest.h>

#include <tiffio.h>

using namespace pwtest;
using pw::PictureError;
using pw::SampleOutcome;

namespace {

// Starts from the default options and applies one lambda's changes, so each case names only what
// differs.
template <class Change>
TiffOptions tiff(Change&& change) { TiffOptions o; change(o); return o; }

// Pairs a label used in failure messages with the options of one layout.
struct TiffCase {
    const char* name;
    TiffOptions options;
};

// Every case keeps 8-bit RGB unless it changes that. Each grey or palette case also sets one
// sample, so the photometric value and the sample count agree.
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
    {"BigTIFF LZW", tiff([](auto& o) { o.big = true; o.compression = COMPRESSION_LZW; })},
    {"BigTIFF grey, tiles", tiff([](auto& o) { o.big = true; o.photometric = 1; o.samples = 1; o.tiled = true; })},
};

TEST(TiffReader, EveryLayoutAndSizeMatchesQt)
{
    ScratchDir dir;
    const auto file = dir.file("p.tif");
    for (const auto& c : kCases)
        for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{33, 17}, std::pair{40, 1}, std::pair{70, 41}}) {
            writeFile(file, makeTiff(Pattern{w, h, w + h}, c.options, dir.path()));
            const std::string what = std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h);
            // One tile's bytes against four bytes per page pixel: an 8-bit RGB tile is 16*16*3 =
            // 768 bytes. So tiled 1 x 1 (4), 3 x 2 (24) and 40 x 1 (160) pages expect refusal,
            // while 33 x 17 (2244) is compared with Qt.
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
    // At 70 x 41 the pattern spans several tiles and strips, so the five sample points fall in
    // different pieces.
    const Pattern pattern{70, 41, 4};
    const auto points = pw::samplePoints(pattern.width, pattern.height);
    for (bool tiled : {false, true}) {
        // Both passes use LZW, so only the strip or tile layout differs.
        const TiffOptions o = tiff([&](auto& o) { o.tiled = tiled; o.compression = COMPRESSION_LZW; });
        writeFile(file, makeTiff(pattern, o, dir.path()));
        const SampleOutcome got = pw::samplePicture(file, kOddBackground);
        ASSERT_TRUE(got.ok()) << describe(got);
        // These options store 8-bit RGB with no alpha, so each sampled colour must equal samples
        // 0-2 of tiffSample exactly, whatever the background.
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
            // 20000 fits in 16 bits, so it works whether the side was stored as SHORT or LONG; for
            // LONG the upper bytes are cleared too. The page now claims 20000 x 20000 pixels but
            // still holds only 8 x 8 worth of data.
            const std::uint32_t side = 20000;
            f[at + 8] = std::uint8_t(side), f[at + 9] = std::uint8_t(side >> 8);
            if (type == TIFF_LONG)
                f[at + 10] = 0, f[at + 11] = 0;
        }
    }
    const auto file = dir.file("huge.tif");
    writeFile(file, f);
    // Both readers must report the page as too large, not as corrupt.
    EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::TooLarge);
    EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::TooLarge);
}

// Field type codes for rawTiff: type 3 writes each value in two bytes, type 4 in four.
constexpr std::uint16_t kShort = 3, kLong = 4;

TEST(TiffReader, OldStyleJpegPagesMatchQt)
{
    // Compression 6: a JPEG stream in one strip, colours as YCbCr. Decoding
    // the strip to check it for damage changes what libtiff's colour
    // conversion then gives on the same handle.
    ScratchDir dir;
    const auto file = dir.file("old-jpeg.tif");
    // 16 x 16 is made of whole 2 x 2 subsampling blocks; 61 x 45 and 100 x 7 leave an odd row or
    // column.
    for (auto [w, h] : {std::pair{61, 45}, std::pair{16, 16}, std::pair{100, 7}}) {
        const Bytes jpeg = makeJpeg(Pattern{w, h, w * h}, JpegOptions{});
        // rawTiff puts the data at offset 8, so the strip and the JPEG interchange format both
        // point at the whole stream there, with its full length.
        const auto at = std::uint32_t(8), length = std::uint32_t(jpeg.size());
        // One strip covers all h rows. BitsPerSample's three SHORTs take more than four bytes and
        // are stored before the directory.
        writeFile(file, rawTiff(jpeg, {{TIFFTAG_IMAGEWIDTH, kLong, {std::uint32_t(w)}},
                                       {TIFFTAG_IMAGELENGTH, kLong, {std::uint32_t(h)}},
                                       {TIFFTAG_BITSPERSAMPLE, kShort, {8, 8, 8}},
                                       {TIFFTAG_COMPRESSION, kShort, {COMPRESSION_OJPEG}},
                                       {TIFFTAG_PHOTOMETRIC, kShort, {PHOTOMETRIC_YCBCR}},
                                       {TIFFTAG_STRIPOFFSETS, kLong, {at}},
                                       {TIFFTAG_SAMPLESPERPIXEL, kShort, {3}},
                                       {TIFFTAG_ROWSPERSTRIP, kLong, {std::uint32_t(h)}},
                                       {TIFFTAG_STRIPBYTECOUNTS, kLong, {length}},
                                       {TIFFTAG_JPEGIFOFFSET, kLong, {at}},
                                       {TIFFTAG_JPEGIFBYTECOUNT, kLong, {length}},
                                       {TIFFTAG_YCBCRSUBSAMPLING, kShort, {2, 2}}}));
        expectIntactSame(file, "old-style JPEG " + std::to_string(w) + "x" + std::to_string(h));
    }
}

// A 6 x 5 page stored plane by plane, 8 bits a sample; the last plane's
// strip lies past the end of the file when `lastPlaneMissing`.
Bytes planarPage(int photometric, std::vector<std::uint32_t> extraSamples, bool lastPlaneMissing)
{
    const int w = 6, h = 5;
    // Three colour planes for RGB and one otherwise, plus one per extra sample: "RGB, alpha,
    // another sample" gives 5.
    const auto samples = std::uint32_t((photometric == PHOTOMETRIC_RGB ? 3 : 1) + extraSamples.size());
    Bytes data;
    std::vector<std::uint32_t> offsets, counts;
    for (std::uint32_t plane = 0; plane < samples; ++plane) {
        const bool missing = lastPlaneMissing && plane + 1 == samples;
        // The offset 100000 lies far past the file, which holds at most five 30-byte planes and a
        // directory. The byte count still claims 30 bytes.
        offsets.push_back(missing ? 100000 : std::uint32_t(8 + data.size()));
        counts.push_back(std::uint32_t(w * h));
        if (missing)
            continue;
        for (int i = 0; i < w * h; ++i)
            data.push_back(std::uint8_t(i * 37 + plane * 101 + 60));
    }
    // Width and height are SHORT here, unlike the LONGs in the other hand-made pages. ExtraSamples
    // lists one type per extra plane.
    std::vector<TiffField> fields = {{TIFFTAG_IMAGEWIDTH, kShort, {std::uint32_t(w)}},
                                     {TIFFTAG_IMAGELENGTH, kShort, {std::uint32_t(h)}},
                                     {TIFFTAG_BITSPERSAMPLE, kShort, std::vector<std::uint32_t>(samples, 8)},
                                     {TIFFTAG_COMPRESSION, kShort, {COMPRESSION_NONE}},
                                     {TIFFTAG_PHOTOMETRIC, kShort, {std::uint32_t(photometric)}},
                                     {TIFFTAG_STRIPOFFSETS, kLong, offsets},
                                     {TIFFTAG_SAMPLESPERPIXEL, kShort, {samples}},
                                     {TIFFTAG_ROWSPERSTRIP, kShort, {std::uint32_t(h)}},
                                     {TIFFTAG_STRIPBYTECOUNTS, kLong, counts},
                                     {TIFFTAG_PLANARCONFIG, kShort, {PLANARCONFIG_SEPARATE}},
                                     {TIFFTAG_EXTRASAMPLES, kShort, extraSamples}};
    return rawTiff(data, fields);
}

TEST(TiffReader, DamageOnlyInPlanesQtNeverReadsKeepsThePage)
{
    // Qt turns a page into colour from its colour planes and an alpha plane;
    // a further plane it never reads, and damage there changes nothing.
    struct Case {
        const char* name;
        int photometric;
        std::vector<std::uint32_t> extra;
        // True only when the last plane is the alpha plane, the one case where losing it changes
        // the decoded colours.
        bool qtReadsLastPlane;
    };
    const std::vector<Case> cases = {
        {"RGB, alpha, another sample", PHOTOMETRIC_RGB, {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED}, false},
        {"grey and another sample", PHOTOMETRIC_MINISBLACK, {EXTRASAMPLE_UNSPECIFIED}, false},
        {"RGB and alpha", PHOTOMETRIC_RGB, {EXTRASAMPLE_UNASSALPHA}, true},
    };
    ScratchDir dir;
    const auto file = dir.file("planes.tif");
    for (const Case& c : cases) {
        // Each case checks the intact page first, then the same page with its last plane's strip
        // pointing past the end.
        writeFile(file, planarPage(c.photometric, c.extra, false));
        expectIntactSame(file, std::string(c.name) + ", intact");
        writeFile(file, planarPage(c.photometric, c.extra, true));
        if (c.qtReadsLastPlane) {
            // When Qt reads the missing plane, the sampler must call the file corrupt and the full
            // decode must fail as well.
            EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::Corrupt) << c.name;
            EXPECT_FALSE(pw::samplePictureFullDecode(file, kOddBackground).ok()) << c.name;
        } else {
            expectIntactSame(file, std::string(c.name) + ", its last plane missing");
        }
    }
}

TEST(TiffReader, HugePiecesAreRefusedBeforeAnythingIsAllocated)
{
    // A few hundred bytes stating pieces of gigabytes: a strip of 40 rows
    // of 65535 pixels of 65535 one-bit samples once took 171 GB and ended
    // the program; they are refused from the header alone.
    const Bytes data(16, 0);
    // 900 rows in strips of 40 need 22 full strips and one of 20 rows, 23 in all. Every entry
    // points at the same 16 zero bytes.
    const std::uint32_t strips = 900 / 40 + 1;
    // Only the samples per pixel vary. At 1000 one-bit samples, a row of 65535 pixels is about 8.2
    // MB, so one 40-row strip claims about 328 MB in a file of a few hundred bytes.
    const auto fax = [&](std::uint32_t samples) {
        return rawTiff(data, {{TIFFTAG_IMAGEWIDTH, kLong, {65535}},
                              {TIFFTAG_IMAGELENGTH, kLong, {900}},
                              {TIFFTAG_BITSPERSAMPLE, kShort, {1}},
                              {TIFFTAG_COMPRESSION, kShort, {COMPRESSION_CCITTFAX4}},
                              {TIFFTAG_PHOTOMETRIC, kShort, {PHOTOMETRIC_MINISWHITE}},
                              {TIFFTAG_STRIPOFFSETS, kLong, std::vector<std::uint32_t>(strips, 8)},
                              {TIFFTAG_SAMPLESPERPIXEL, kShort, {samples}},
                              {TIFFTAG_ROWSPERSTRIP, kLong, {40}},
                              {TIFFTAG_STRIPBYTECOUNTS, kLong, std::vector<std::uint32_t>(strips, 16)}});
    };
    // The page is 64 x 64, but its one tile claims 65536 x 65536 pixels of 3 bytes, 12 GiB. 65536
    // does not fit in a SHORT, so the tile sides are LONGs.
    const Bytes hugeTile = rawTiff(data, {{TIFFTAG_IMAGEWIDTH, kLong, {64}},
                                          {TIFFTAG_IMAGELENGTH, kLong, {64}},
                                          {TIFFTAG_BITSPERSAMPLE, kShort, {8, 8, 8}},
                                          {TIFFTAG_COMPRESSION, kShort, {COMPRESSION_ADOBE_DEFLATE}},
                                          {TIFFTAG_PHOTOMETRIC, kShort, {PHOTOMETRIC_RGB}},
                                          {TIFFTAG_SAMPLESPERPIXEL, kShort, {3}},
                                          {TIFFTAG_TILEWIDTH, kLong, {65536}},
                                          {TIFFTAG_TILELENGTH, kLong, {65536}},
                                          {TIFFTAG_TILEOFFSETS, kLong, {8}},
                                          {TIFFTAG_TILEBYTECOUNTS, kLong, {16}}});
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"65535 samples a pixel", fax(65535)}, {"1000 samples a pixel", fax(1000)}, {"a 65536 x 65536 tile", hugeTile}};
    ScratchDir dir;
    const auto file = dir.file("huge-pieces.tif");
    for (const auto& [name, bytes] : cases) {
        writeFile(file, bytes);
        // The sampler, the full decode and the preview must all refuse each file; the preview
        // signals refusal with a null image.
        const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
        EXPECT_EQ(fast.error, PictureError::TooLarge) << name << ": " << describe(fast);
        EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::TooLarge) << name;
        EXPECT_TRUE(pw::decodePreview(file, QSize(64, 64)).isNull()) << name;
    }
}

}  // namespace
