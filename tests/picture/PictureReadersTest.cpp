// Every fast reader against Qt's full decode, on generated pictures of every
// kind and size, cut short at many points, and on hostile files.

#include "PictureFixtures.h"

#include "HeifSampler.h"
#include "PicturePreview.h"
#include "PictureReaders.h"
#include "PictureSampler.h"
#include "PngSampler.h"
#include "TiffSampler.h"
#include "WebpSampler.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace pwtest;
using pw::PictureError;
using pw::SampleOutcome;

namespace {

// A background that no picture colour is likely to hit by chance, so that a
// pixel wrongly taken as transparent (or not) shows.
constexpr pw::Rgb kOddBackground = pw::makeRgb(13, 201, 77);

// Formats an outcome for failure messages. A failure shows as its numeric error and reason, such
// as "failure 3 (the file is empty)". A success shows its size and then each sampled colour as a
// plain integer, such as "5x2: 123 456 …".
std::string describe(const SampleOutcome& o)
{
    if (!o.ok())
        return "failure " + std::to_string(int(o.error)) + " (" + o.reason + ")";
    std::string s = std::to_string(o.sample.width) + "x" + std::to_string(o.sample.height) + ":";
    for (auto c : o.sample.colours.colour)
        s += " " + std::to_string(c);
    return s;
}

// The ASSERT only ends this helper, not the calling test, so the caller goes on to its next check.
// When both outcomes fail, their error kinds are not compared: any two failures count as agreeing.
// Callers that care about the kind check it themselves.
void expectSame(const SampleOutcome& fast, const SampleOutcome& ref, const std::string& what)
{
    ASSERT_EQ(fast.ok(), ref.ok()) << what << "\n fast: " << describe(fast) << "\n full: " << describe(ref);
    if (!fast.ok())
        return;
    EXPECT_EQ(fast.sample.width, ref.sample.width) << what;
    EXPECT_EQ(fast.sample.height, ref.sample.height) << what;
    EXPECT_EQ(fast.sample.colours, ref.sample.colours)
        << what << "\n fast: " << describe(fast) << "\n full: " << describe(ref);
}

// An intact picture: the fast reader, the reference and Qt's bare decode all
// read it, and all three agree.
void expectIntactSame(const std::filesystem::path& file, const std::string& what)
{
    // Transparent pixels are blended against the background. Running every check with two unlike
    // backgrounds catches a pixel whose transparency is read wrongly.
    for (pw::Rgb bg : {kOddBackground, pw::kWindowBackground}) {
        const SampleOutcome fast = pw::samplePicture(file, bg);
        const SampleOutcome ref = pw::samplePictureFullDecode(file, bg);
        const SampleOutcome qt = pw::picture::sampleWithQt(file, bg);
        // An intact picture must decode with Qt, or the comparisons below would prove nothing.
        ASSERT_TRUE(qt.ok()) << what << ": " << describe(qt);
        // The fast reader is compared with the reference and with Qt separately. Between them, the
        // two checks also tie the reference to Qt.
        expectSame(fast, ref, what);
        expectSame(fast, qt, what + " (Qt alone)");
    }
}

// The same file cut at many lengths: the fast reader and the reference agree
// on every one, succeeding or failing together.
void expectCutsSame(const ScratchDir& dir, const Bytes& bytes, const std::string& what, int cuts = 40)
{
    // One scratch name is overwritten for every length, so only the last cut stays on disk.
    const auto file = dir.file("cut");
    std::vector<std::size_t> lengths;
    // Evenly spaced lengths from 0 to the whole file. With cuts = 40 and a 1000-byte file, this
    // gives 0, 25, 50, …, 1000, so it includes both the empty file and the intact one.
    for (int i = 0; i <= cuts; ++i)
        lengths.push_back(bytes.size() * std::size_t(i) / std::size_t(cuts));
    // Very short lengths stop inside the signature and header, where the even steps may jump past.
    // Each one is used only if it is shorter than the file.
    for (std::size_t n : {std::size_t(1), std::size_t(2), std::size_t(13), std::size_t(30), std::size_t(60)})
        if (n < bytes.size())
            lengths.push_back(n);
    // Losing only the last one or two bytes reaches the trailer or final padding, where a reader
    // may wrongly stop caring.
    lengths.push_back(bytes.size() - 1);
    lengths.push_back(bytes.size() - 2);
    for (std::size_t n : lengths) {
        // Each length is written as a prefix of the original bytes.
        writeFile(file, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
        const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
        const SampleOutcome ref = pw::samplePictureFullDecode(file, kOddBackground);
        expectSame(fast, ref, what + " cut to " + std::to_string(n) + " of " + std::to_string(bytes.size()));
        // Only the fast reader's error kind is checked here. The reference only has to agree that
        // it failed.
        if (n == 0) {
            EXPECT_EQ(fast.error, PictureError::NotAPicture);
        }
    }
}

// The sizes cover a single pixel, one-row and one-column strips, small odd sizes, and 129x67,
// which crosses many rows and columns. Odd widths leave partial bytes and row padding at the right
// edge.
const std::vector<std::pair<int, int>> kSizes = {{1, 1}, {2, 3}, {3, 2}, {7, 5}, {33, 17}, {1, 40}, {40, 1}, {129, 67}};

// ---------------------------------------------------------------- BMP

struct BmpCase {
    // Label used in failure messages.
    const char* name;
    BmpOptions options;
};

// Options with only the bit depth set; every other field keeps its BmpOptions default.
BmpOptions bmp(int bits) { BmpOptions o; o.bits = bits; return o; }
// Takes the options by value, applies the change to that copy and returns it. This lets each table
// entry below be one expression built from a base.
template <class Options, class Change>
Options with(Options o, Change&& change)
{
    change(o);
    return o;
}

// Palette cases include tables shorter than the depth allows, longer than it allows (a 1-bit table
// of 5, a 4-bit table of 256) and of one colour. Other cases cover bit-field masks, alpha masks,
// the four header sizes 12, 64, 108 and 124, top-down rows, a gap before the pixels, and RLE.
const std::vector<BmpCase> kBmpCases = {
    {"1-bit", bmp(1)},
    {"1-bit one colour", with(bmp(1), [](auto& o) { o.coloursUsed = 1; })},
    {"1-bit table of 5", with(bmp(1), [](auto& o) { o.coloursUsed = 5; })},
    {"4-bit table of 256", with(bmp(4), [](auto& o) { o.coloursUsed = 256; })},
    {"4-bit", bmp(4)},
    {"4-bit short table", with(bmp(4), [](auto& o) { o.coloursUsed = 3; })},
    {"8-bit", bmp(8)},
    {"8-bit short table", with(bmp(8), [](auto& o) { o.coloursUsed = 100; })},
    {"16-bit 555", bmp(16)},
    {"16-bit 565 fields", with(bmp(16), [](auto& o) { o.bitFields = true; o.masks[0] = 0xF800; o.masks[1] = 0x07E0; o.masks[2] = 0x001F; })},
    {"16-bit 4444 fields v4", with(bmp(16), [](auto& o) { o.infoSize = 108; o.bitFields = true; o.masks[0] = 0x0F00; o.masks[1] = 0x00F0; o.masks[2] = 0x000F; o.masks[3] = 0xF000; })},
    {"24-bit", bmp(24)},
    {"24-bit top-down", with(bmp(24), [](auto& o) { o.topDown = true; })},
    {"24-bit gap before pixels", with(bmp(24), [](auto& o) { o.extraOffset = 37; })},
    {"24-bit v5", with(bmp(24), [](auto& o) { o.infoSize = 124; })},
    {"24-bit OS/2 v2", with(bmp(24), [](auto& o) { o.infoSize = 64; })},
    {"24-bit OS/2 v1", with(bmp(24), [](auto& o) { o.infoSize = 12; })},
    {"8-bit OS/2 v1", with(bmp(8), [](auto& o) { o.infoSize = 12; })},
    {"8-bit v5 top-down", with(bmp(8), [](auto& o) { o.infoSize = 124; o.topDown = true; })},
    {"32-bit", bmp(32)},
    {"32-bit v5 alpha", with(bmp(32), [](auto& o) { o.infoSize = 124; o.masks[3] = 0xFF000000; })},
    {"32-bit fields", with(bmp(32), [](auto& o) { o.bitFields = true; o.masks[0] = 0xFF0000; o.masks[1] = 0xFF00; o.masks[2] = 0xFF; })},
    {"32-bit fields v5 alpha", with(bmp(32), [](auto& o) { o.infoSize = 124; o.bitFields = true; o.masks[0] = 0xFF0000; o.masks[1] = 0xFF00; o.masks[2] = 0xFF; o.masks[3] = 0xFF000000; })},
    {"32-bit odd fields", with(bmp(32), [](auto& o) { o.bitFields = true; o.masks[0] = 0x3FF00000; o.masks[1] = 0x000FFC00; o.masks[2] = 0x3F0; })},
    {"RLE8", with(bmp(8), [](auto& o) { o.rle = 8; })},
    {"RLE4", with(bmp(4), [](auto& o) { o.rle = 4; })},
};

// Every case is written at every size: 26 cases by 8 sizes gives 208 files.
TEST(BmpReader, EveryVariantAndSizeMatchesQt)
{
    ScratchDir dir;
    for (const auto& c : kBmpCases)
        for (auto [w, h] : kSizes) {
            const auto file = dir.file("p.bmp");
            // The third pattern value changes with the size, so the pictures differ in content as
            // well as in shape.
            writeFile(file, makeBmp(Pattern{w, h, w * 31 + h}, c.options));
            expectIntactSame(file, std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h));
        }
}

// Qt writes the files itself, in four pixel formats, so the readers meet whatever header and depth
// Qt chooses for each.
TEST(BmpReader, QtWrittenBitmapsMatchQt)
{
    ScratchDir dir;
    for (int format : {int(QImage::Format_Mono), int(QImage::Format_Indexed8), int(QImage::Format_RGB32),
                       int(QImage::Format_ARGB32)})
        for (auto [w, h] : kSizes) {
            const auto file = dir.file("q.bmp");
            // The format is passed as an int, which is why each enum value above is cast.
            writeFile(file, qtWritten(Pattern{w, h, 5}, "bmp", -1, format));
            expectIntactSame(file, "Qt format " + std::to_string(format) + " " + std::to_string(w) + "x" + std::to_string(h));
        }
}

// A small 23x11 picture with 16 even cuts per case keeps this run short. The fixed short lengths
// and the last-byte cuts are still added.
TEST(BmpReader, CutShortFilesAgreeWithTheFullDecode)
{
    ScratchDir dir;
    for (const auto& c : kBmpCases)
        expectCutsSame(dir, makeBmp(Pattern{23, 11, 3}, c.options), c.name, 16);
}

TEST(BmpReader, MissingPixelRowsAreTruncatedNotMadeUp)
{
    // Qt fills the rows a short file lacks with whatever memory held; the
    // game refuses such a file instead, in both readers. A last row lacking
    // only its padding is another matter where Qt reads 1- and 8-bit rows
    // straight into the picture: every pixel is there, and the warrior is
    // Qt's. Other depths Qt converts only from a whole row, so even the
    // padding matters. Two rows: the last one stored holds two samples.
    struct Case {
        int bits;
        int cut;  // bytes missing at the end of the file
        bool read;
    };
    // For a picture 5 pixels wide, with rows padded to 4 bytes: at 1 bit, the pixels use 1 byte
    // and 3 are padding; at 8 bits, 5 bytes and 3 padding. So cutting 3 drops only padding, and
    // the file is read; cutting 4 drops pixels. At 4 bits, the pixels use 3 bytes plus 1 padding;
    // at 24 bits, 15 bytes plus 1 padding. There, even the 1-byte cut is refused.
    const std::vector<Case> cases = {
        {1, 3, true}, {1, 4, false}, {8, 3, true}, {8, 4, false}, {4, 1, false}, {24, 1, false},
    };
    ScratchDir dir;
    const auto file = dir.file("short.bmp");
    for (const Case& c : cases) {
        Bytes bytes = makeBmp(Pattern{5, 2, c.bits}, bmp(c.bits));
        bytes.resize(bytes.size() - std::size_t(c.cut));
        writeFile(file, bytes);
        const std::string what = std::to_string(c.bits) + "-bit, " + std::to_string(c.cut) + " bytes missing";
        if (c.read) {
            expectIntactSame(file, what);
        } else {
            EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::Truncated) << what;
            EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::Truncated) << what;
        }
        // The preview must be null exactly when the readers refuse the file.
        EXPECT_EQ(pw::decodePreview(file, QSize(4, 4)).isNull(), !c.read) << what;
    }
    // A 24-bit row of 64 pixels is 192 bytes, a multiple of 4, so it has no padding. Dropping one
    // byte therefore always loses pixel data.
    Bytes large = makeBmp(Pattern{64, 64, 1}, bmp(24));
    large.resize(large.size() - 1);
    writeFile(file, large);
    EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::Truncated);
    EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::Truncated);
}

// ---------------------------------------------------------------- JPEG

struct JpegCase {
    const char* name;
    JpegOptions options;
};

// Sets the luma sampling factors; the case names below give the layout each pair makes.
JpegOptions jpeg(int h, int v) { JpegOptions o; o.hSamp = h; o.vSamp = v; return o; }

// Covers common and rare subsampling layouts (1x4 among them), progressive and arithmetic coding,
// restart markers, extreme qualities, greyscale and CMYK.
const std::vector<JpegCase> kJpegCases = {
    {"4:4:4", jpeg(1, 1)},
    {"4:2:2", jpeg(2, 1)},
    {"4:4:0", jpeg(1, 2)},
    {"4:2:0", jpeg(2, 2)},
    {"4:1:1", jpeg(4, 1)},
    {"4:1:0", jpeg(4, 2)},
    {"1x4", jpeg(1, 4)},
    {"4:2:0 progressive", with(jpeg(2, 2), [](auto& o) { o.progressive = true; })},
    {"4:4:4 progressive", with(jpeg(1, 1), [](auto& o) { o.progressive = true; })},
    {"4:2:0 arithmetic", with(jpeg(2, 2), [](auto& o) { o.arithmetic = true; })},
    {"4:2:0 restarts", with(jpeg(2, 2), [](auto& o) { o.restartRows = 1; })},
    {"4:2:0 quality 5", with(jpeg(2, 2), [](auto& o) { o.quality = 5; })},
    {"4:2:0 quality 100", with(jpeg(2, 2), [](auto& o) { o.quality = 100; })},
    {"grey", with(jpeg(1, 1), [](auto& o) { o.components = 1; })},
    {"grey progressive", with(jpeg(1, 1), [](auto& o) { o.components = 1; o.progressive = true; })},
    {"CMYK", with(jpeg(1, 1), [](auto& o) { o.components = 4; })},
    {"CMYK progressive", with(jpeg(1, 1), [](auto& o) { o.components = 4; o.progressive = true; })},
};

TEST(JpegReader, EverySubsamplingLayoutAndSizeMatchesQt)
{
    ScratchDir dir;
    // Sizes just past multiples of 8 and 16 leave partial blocks at the right and bottom edges
    // under every layout.
    const std::vector<std::pair<int, int>> sizes = {{1, 1}, {8, 8}, {17, 9}, {9, 17}, {63, 65}, {130, 257}, {301, 45}};
    for (const auto& c : kJpegCases)
        for (auto [w, h] : sizes) {
            const auto file = dir.file("p.jpg");
            writeFile(file, makeJpeg(Pattern{w, h, w + h}, c.options));
            expectIntactSame(file, std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h));
        }
}

TEST(JpegReader, TallPicturesSkipManyRowsExactly)
{
    // Tall enough that the skip runs in several steps past many MCU rows.
    ScratchDir dir;
    // Picks cases by table position: 4:2:0, 4:4:4, 4:2:0 progressive, 4:2:0 restarts and CMYK.
    // Reordering kJpegCases changes what this test covers.
    for (const auto& c : {kJpegCases[3], kJpegCases[0], kJpegCases[7], kJpegCases[10], kJpegCases[15]}) {
        JpegOptions o = c.options;
        o.smooth = true;
        const auto file = dir.file("tall.jpg");
        // At 4500 rows, the lower samples lie far below the first MCU rows.
        writeFile(file, makeJpeg(Pattern{97, 4500, 2}, o));
        expectIntactSame(file, std::string("tall ") + c.name);
    }
}

// Qualities 1 and 100 are the extremes Qt writes. All files are written from RGB32.
TEST(JpegReader, QtWrittenJpegsMatchQt)
{
    ScratchDir dir;
    for (int quality : {1, 30, 75, 100})
        for (auto [w, h] : kSizes) {
            const auto file = dir.file("q.jpg");
            writeFile(file, qtWritten(Pattern{w, h, 9}, "jpeg", quality, int(QImage::Format_RGB32)));
            expectIntactSame(file, "Qt quality " + std::to_string(quality) + " " + std::to_string(w) + "x" + std::to_string(h));
        }
}

// The 41x83 picture is taller than wide and is cut at 30 even steps per case.
TEST(JpegReader, CutShortFilesAgreeWithTheFullDecode)
{
    ScratchDir dir;
    for (const auto& c : kJpegCases)
        expectCutsSame(dir, makeJpeg(Pattern{41, 83, 4}, c.options), c.name, 30);
}

TEST(JpegReader, DataEndingBelowTheLastSampleRowStillGivesTheWarrior)
{
    // Qt fills the missing bottom with grey; the five samples lie above it.
    ScratchDir dir;
    JpegOptions o = jpeg(2, 2);
    o.smooth = true;
    Bytes bytes = makeJpeg(Pattern{64, 400, 1}, o);
    // Keeping 95% of the bytes loses only the bottom of the picture.
    bytes.resize(bytes.size() * 95 / 100);
    const auto file = dir.file("bottom-missing.jpg");
    writeFile(file, bytes);
    const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
    ASSERT_TRUE(fast.ok()) << describe(fast);
    // Compared with Qt's bare decode, which fills in the missing bottom.
    expectSame(fast, pw::picture::sampleWithQt(file, kOddBackground), "bottom missing");

    // This keeps a third of the already shortened file, about 32% of the original.
    bytes.resize(bytes.size() / 3);  // now the data stops above the lower samples
    writeFile(file, bytes);
    EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::Truncated);
    EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::Truncated);
}

// ---------------------------------------------------------------- GIF

struct GifCase {
    const char* name;
    GifOptions options;
};

// Default GIF options, the base for every case below.
GifOptions gifo() { return GifOptions{}; }

// The cases include frames offset inside a larger screen, frames that run past the screen edge, a
// background index beyond the table, missing or local colour tables, transparency, interlacing and
// several frames.
const std::vector<GifCase> kGifCases = {
    {"plain", gifo()},
    {"two colours", with(gifo(), [](auto& o) { o.colourBits = 1; })},
    {"four colours", with(gifo(), [](auto& o) { o.colourBits = 2; })},
    {"interlaced", with(gifo(), [](auto& o) { o.interlaced = true; })},
    {"interlaced transparent", with(gifo(), [](auto& o) { o.interlaced = true; o.transparent = 3; o.colourBits = 2; })},
    {"transparent", with(gifo(), [](auto& o) { o.transparent = 1; o.colourBits = 2; })},
    {"local table only", with(gifo(), [](auto& o) { o.globalMap = false; o.localMap = true; })},
    {"local and global", with(gifo(), [](auto& o) { o.localMap = true; })},
    {"no table", with(gifo(), [](auto& o) { o.globalMap = false; })},
    {"offset in a larger screen", with(gifo(), [](auto& o) { o.screenWidth = 150; o.screenHeight = 90; o.left = 5; o.top = 9; o.background = 2; })},
    {"offset, background past the table", with(gifo(), [](auto& o) { o.screenWidth = 150; o.screenHeight = 90; o.left = 40; o.top = 30; o.colourBits = 2; o.background = 200; })},
    {"offset, transparent", with(gifo(), [](auto& o) { o.screenWidth = 150; o.screenHeight = 90; o.left = 40; o.top = 30; o.transparent = 0; })},
    {"offset interlaced", with(gifo(), [](auto& o) { o.screenWidth = 150; o.screenHeight = 90; o.left = 3; o.top = 60; o.interlaced = true; })},
    {"frame past the screen", with(gifo(), [](auto& o) { o.screenWidth = 20; o.screenHeight = 10; o.left = 12; o.top = 4; })},
    {"interlaced frame past the screen", with(gifo(), [](auto& o) { o.screenWidth = 20; o.screenHeight = 10; o.left = 2; o.top = 3; o.interlaced = true; })},
    {"animated", with(gifo(), [](auto& o) { o.frames = 3; })},
};

TEST(GifReader, EveryVariantAndSizeMatchesQt)
{
    ScratchDir dir;
    for (const auto& c : kGifCases)
        for (auto [w, h] : kSizes) {
            const auto file = dir.file("p.gif");
            writeFile(file, makeGif(Pattern{w, h, w * 3 + h}, c.options, dir.path()));
            expectIntactSame(file, std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h));
        }
}

// Block sizes of 7, 64 and 100000 make ever longer runs of one colour. The last is larger than any
// of the pictures.
TEST(GifReader, FlatAreasWithLongStringsMatchQt)
{
    // Flat colour gives LZW strings hundreds of pixels long, which run on
    // over the end of a row and, in narrow frames, over many rows.
    ScratchDir dir;
    for (int block : {7, 64, 100000})
        for (auto [w, h] : {std::pair{1, 900}, std::pair{3, 700}, std::pair{9, 300}, std::pair{500, 400}})
            for (bool interlaced : {false, true}) {
                GifOptions o;
                o.interlaced = interlaced;
                // Small blocks get a full 8-bit table; larger ones get only four colours.
                o.colourBits = block == 7 ? 8 : 2;
                const auto file = dir.file("flat.gif");
                const Bytes bytes = makeGif(Pattern{w, h, block, block}, o, dir.path());
                writeFile(file, bytes);
                const std::string what = "block " + std::to_string(block) + " " + std::to_string(w) + "x"
                                         + std::to_string(h) + (interlaced ? " interlaced" : "");
                expectIntactSame(file, what);
                // Only the 3-pixel-wide non-interlaced pictures are also cut, at 25 lengths each.
                if (w == 3 && !interlaced)
                    expectCutsSame(dir, bytes, what, 25);
            }
}

TEST(GifReader, InterlacedFramesOfEveryShortHeightMatchQt)
{
    // Qt places the rows of a short interlaced frame in its own way.
    ScratchDir dir;
    // Every height from 1 to 20 is covered, since each interlace pass holds a different share of
    // rows at small heights.
    for (int h = 1; h <= 20; ++h)
        for (int transparent : {-1, 2}) {
            GifOptions o;
            o.interlaced = true;
            o.transparent = transparent;
            o.colourBits = 3;
            const auto file = dir.file("i.gif");
            writeFile(file, makeGif(Pattern{9, h, h}, o, dir.path()));
            expectIntactSame(file, "interlaced height " + std::to_string(h) + " transparent " + std::to_string(transparent));
        }
}

TEST(GifReader, EveryLzwCodeSizeQtReadsMatchesQt)
{
    // giflib takes a minimum code size above 8 for a file cut short; Qt reads
    // sizes up to 12 (a real file uses 11), and so does the game. Above 12
    // both refuse the frame as damaged, never as cut short.
    ScratchDir dir;
    const auto file = dir.file("code-size.gif");
    for (int codeSize : {2, 8, 9, 10, 11, 12})
        for (const Pattern& pattern : {Pattern{40, 30, 3}, Pattern{300, 200, 4}, Pattern{300, 200, 5, 9}}) {
            writeFile(file, makeGifWithCodeSize(pattern, codeSize));
            const std::string what = "code size " + std::to_string(codeSize) + " " + std::to_string(pattern.width) + "x"
                                     + std::to_string(pattern.height) + " block " + std::to_string(pattern.block);
            expectIntactSame(file, what);
            const SampleOutcome got = pw::samplePicture(file, kOddBackground);
            // The points the reader samples. The expected colour at each is computed from the
            // pattern, independently of any decoder.
            const auto points = pw::samplePoints(pattern.width, pattern.height);
            for (std::size_t i = 0; i < 5; ++i) {
                // The colour count follows the code size, capped at 256. Code size 2 gives 1 << 2
                // = 4 colours, and every size from 8 up gives 256.
                const std::uint32_t c = gifColour(pattern, pattern.index(points[i].x, points[i].y, std::min(256, 1 << std::min(codeSize, 8))));
                // The pattern colour is packed with red in bits 16–23, green in 8–15 and blue in
                // 0–7.
                EXPECT_EQ(got.sample.colours.colour[i], pw::makeRgb(int(c >> 16), int(c >> 8 & 0xFF), int(c & 0xFF)))
                    << what << " sample " << i;
            }
        }
    Bytes tooWide = makeGifWithCodeSize(Pattern{40, 30, 3}, 12);
    // Thirteen is one past the largest size both readers accept.
    tooWide[13 + 3 * 256 + 10] = 13;  // the code size, after the colour table and the frame's descriptor
    writeFile(file, tooWide);
    const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
    // Both readers must call it damaged, not cut short.
    EXPECT_EQ(fast.error, PictureError::Corrupt) << describe(fast);
    EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::Corrupt);
}

TEST(GifReader, CutShortFilesAgreeWithTheFullDecode)
{
    ScratchDir dir;
    for (const auto& c : kGifCases)
        expectCutsSame(dir, makeGif(Pattern{37, 29, 8}, c.options, dir.path()), c.name);
}

// ---------------------------------------------------------------- ICO

TEST(IcoReader, IconsMatchQt)
{
    // Qt writes the icons from ARGB32, so alpha passes through. The sizes run up to 256x256.
    ScratchDir dir;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{16, 16}, std::pair{32, 24}, std::pair{256, 256}}) {
        const auto file = dir.file("p.ico");
        writeFile(file, qtWritten(Pattern{w, h, 2}, "ico", -1, int(QImage::Format_ARGB32)));
        expectIntactSame(file, "icon " + std::to_string(w) + "x" + std::to_string(h));
    }
    expectCutsSame(dir, qtWritten(Pattern{32, 32, 2}, "ico", -1, int(QImage::Format_ARGB32)), "icon", 10);
}

// ---------------------------------------------------------------- hostile files

Bytes bmpHeaderOnly(int w, int h)
{
    // A 24-bit header that claims the given size, followed by only 16 zero bytes where pixels
    // would be.
    Bytes f(54 + 16, 0);
    f[0] = 'B', f[1] = 'M', f[10] = 54, f[14] = 40, f[26] = 1, f[28] = 24;
    // Width and height are written little-endian over four bytes each. A negative height keeps its
    // sign bits, as in the 16384 x -16384 case.
    for (int i = 0; i < 4; ++i) {
        f[18 + std::size_t(i)] = std::uint8_t(w >> (8 * i));
        f[22 + std::size_t(i)] = std::uint8_t(h >> (8 * i));
    }
    return f;
}

Bytes gifHeaderOnly(int w, int h)
{
    // The width and height each appear twice, once for the screen and once for the frame. Each is
    // cut to 16 bits, so 65535 fits but larger values would wrap.
    return Bytes{'G', 'I', 'F', '8', '9', 'a', std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(h), std::uint8_t(h >> 8),
                 0x80, 0, 0, 0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0, std::uint8_t(w), std::uint8_t(w >> 8),
                 std::uint8_t(h), std::uint8_t(h >> 8), 0, 2, 255, 0, 0, 0, 0};
}

Bytes jpegHeaderOnly(int w, int h)
{
    // A real header of a small picture with its size patched and its data cut.
    Bytes f = makeJpeg(Pattern{16, 16, 1}, JpegOptions{});
    // Finds the baseline frame header and writes the height, then the width, big-endian into it.
    for (std::size_t i = 0; i + 8 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xC0) {
            f[i + 5] = std::uint8_t(h >> 8), f[i + 6] = std::uint8_t(h);
            f[i + 7] = std::uint8_t(w >> 8), f[i + 8] = std::uint8_t(w);
        }
    // Cuts the file at the first start-of-scan, keeping its header and 40 bytes of data.
    for (std::size_t i = 0; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xDA) {
            f.resize(i + 14 + 40);  // scan header and a few bytes of data
            break;
        }
    return f;
}

TEST(HostileFiles, HugeHeadersWithAlmostNoDataFailCheaply)
{
    struct Case {
        const char* name;
        Bytes bytes;
        PictureError expected;
    };
    // The pairs sit on either side of each reader's size limit. Just under it, the missing data
    // gives Truncated; over it, TooLarge.
    const std::vector<Case> cases = {
        {"BMP 65535 x 65535 (Qt refuses past 16384 x 16384)", bmpHeaderOnly(65535, 65535), PictureError::TooLarge},
        {"BMP 16384 x 16384", bmpHeaderOnly(16384, 16384), PictureError::Truncated},
        {"BMP 16384 x -16384", bmpHeaderOnly(16384, -16384), PictureError::Truncated},
        {"GIF 65535 x 65535", gifHeaderOnly(65535, 65535), PictureError::TooLarge},
        {"GIF 16383 x 16383", gifHeaderOnly(16383, 16383), PictureError::Truncated},
        {"JPEG 65500 x 65500", jpegHeaderOnly(65500, 65500), PictureError::Truncated},
        {"JPEG 65535 x 65535", jpegHeaderOnly(65535, 65535), PictureError::TooLarge},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        const auto file = dir.file("huge");
        writeFile(file, c.bytes);
        const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
        EXPECT_EQ(fast.error, c.expected) << c.name << ": " << describe(fast);
        // The reference is checked only where the fast reader must give TooLarge, and in the BMP
        // cases. Even then, only its failure is checked, not its kind.
        if (c.expected != PictureError::Truncated || std::string(c.name).rfind("BMP", 0) == 0) {
            // The full decode reaches the same verdict without allocating.
            EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).ok(), false) << c.name;
        }
    }
}

TEST(HostileFiles, ProgressiveJpegsWithHugeCoefficientBuffersAreRefusedAtOnce)
{
    // A progressive picture is gathered whole before a row comes out: two
    // bytes for each of its coefficients. Past a few hundred MB (nothing a
    // camera or an editor writes) it is refused before anything is read, in
    // the warrior, the reference and the preview alike; it used to take
    // seconds and a gigabyte to find out.
    struct Case {
        const char* name;
        int components, hSamp, vSamp, width, height;
        bool tooLarge;
    };
    // The sizes in the names are two bytes per coefficient. For grey, 22000 × 22000 × 2 = 968 MB.
    // For 4:2:0 at 12000 × 12000, the luma and two quarter-size chroma planes give 216 M
    // coefficients, or 432 MB. At 4000 × 3000, the same sum gives 36 MB.
    const std::vector<Case> cases = {
        {"grey 22000 x 22000 (968 MB)", 1, 1, 1, 22000, 22000, true},
        {"4:2:0 12000 x 12000 (432 MB)", 3, 2, 2, 12000, 12000, true},
        {"4:4:4 65500 x 65500", 3, 1, 1, 65500, 65500, true},
        {"4:2:0 4000 x 3000 (36 MB)", 3, 2, 2, 4000, 3000, false},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        JpegOptions o = jpeg(c.hSamp, c.vSamp);
        o.components = c.components;
        o.progressive = true;
        Bytes f = makeJpeg(Pattern{16, 16, 1}, o);
        // Patches the size into the progressive frame header: height, then width, big-endian.
        for (std::size_t i = 0; i + 8 < f.size(); ++i)
            if (f[i] == 0xFF && f[i + 1] == 0xC2) {
                f[i + 5] = std::uint8_t(c.height >> 8), f[i + 6] = std::uint8_t(c.height);
                f[i + 7] = std::uint8_t(c.width >> 8), f[i + 8] = std::uint8_t(c.width);
            }
        const auto file = dir.file("huge-progressive.jpg");
        writeFile(file, f);
        // The 36 MB case only has to avoid TooLarge. With the data of a 16x16 picture, it may
        // still fail in some other way.
        EXPECT_EQ(pw::samplePicture(file, kOddBackground).error == PictureError::TooLarge, c.tooLarge) << c.name;
        if (c.tooLarge) {
            EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::TooLarge) << c.name;
            // The JPEG preview must refuse the file too.
            EXPECT_TRUE(pw::picture::previewJpeg(file, QSize(118, 118), kOddBackground).isNull()) << c.name;
        }
    }
}

TEST(HostileFiles, ProgressiveJpegOfMoreThanAHundredScansIsRefused)
{
    // Each scan walks the whole picture; a real file has about ten.
    ScratchDir dir;
    JpegOptions o = jpeg(2, 2);
    // With this option the file holds more than a hundred scans. Both readers must call that
    // TooLarge, the same verdict as for an oversized buffer.
    o.scanPerCoefficient = true;
    const auto file = dir.file("scans.jpg");
    writeFile(file, makeJpeg(Pattern{64, 48, 1}, o));
    EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::TooLarge);
    EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::TooLarge);
}

TEST(HostileFiles, ThingsThatAreNoPictureFile)
{
    ScratchDir dir;
    const auto empty = dir.file("empty.jpg");
    writeFile(empty, {});
    EXPECT_EQ(pw::samplePicture(empty, kOddBackground).error, PictureError::NotAPicture);

    const auto folder = dir.file("folder.bmp");
    // A directory named like a picture must be refused as no file, not read.
    std::filesystem::create_directory(folder);
    EXPECT_EQ(pw::samplePicture(folder, kOddBackground).error, PictureError::NotAFile);

    const auto fifo = dir.file("pipe.gif");
    // With no writer, opening a FIFO for reading blocks. The reader must refuse it rather than
    // hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(pw::samplePicture(fifo, kOddBackground).error, PictureError::NotAFile);

    EXPECT_EQ(pw::samplePicture(dir.file("missing.bmp"), kOddBackground).error, PictureError::NotFound);

    const auto text = dir.file("text.jpg");
    writeFile(text, Bytes{'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(pw::samplePicture(text, kOddBackground).error, PictureError::NotAPicture);

    // A picture Qt reads, of a kind the game does not.
    const auto ppm = dir.file("ppm.gif");
    writeFile(ppm, qtWritten(Pattern{4, 4, 1}, "ppm", -1, int(QImage::Format_RGB32)));
    EXPECT_EQ(pw::samplePicture(ppm, kOddBackground).error, PictureError::NotAPicture);

    // Permissions of none deny the read to any user but the superuser.
    if (::geteuid() != 0) {  // the superuser reads everything
        const auto locked = dir.file("locked.bmp");
        writeFile(locked, makeBmp(Pattern{2, 2, 1}, bmp(24)));
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        EXPECT_EQ(pw::samplePicture(locked, kOddBackground).error, PictureError::Unreadable);
    }
}

// Runs `work` in a child process; false when it has not finished in time
// (it is then ended).
bool finishesWithin(const std::function<void()>& work, std::chrono::seconds limit)
{
    // The child runs the work and then leaves with _exit, skipping the exit handlers and
    // destructors of its copy of the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // Polls every 10 ms without blocking, until the child ends or the deadline passes.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // Too late: the child is killed and reaped, so no zombie is left behind.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A crash or non-zero exit counts as not finishing, the same as a timeout.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(HostileFiles, ReadersCheckTheFileTheyOpenedNotItsName)
{
    // A name can be switched to a link into /proc between a look at it and
    // a reader's open of it, so each reader judges the file it opened. The
    // kernel's files call themselves regular and empty, and reading one
    // such as /proc/kmsg waits for ever.
    using Reader = SampleOutcome (*)(const std::string&, pw::Rgb);
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"BMP", pw::picture::sampleBmp},   {"GIF", pw::picture::sampleGif},   {"JPEG", pw::picture::sampleJpeg},
        {"PNG", pw::picture::samplePng},   {"TIFF", pw::picture::sampleTiff}, {"WebP", pw::picture::sampleWebp},
        {"HEIF", pw::picture::sampleHeif},
    };
    for (const auto& [kind, read] : readers) {
        // /proc/self/status reads as text but reports a size of zero. Each reader must judge it by
        // that size and call it empty.
        const SampleOutcome got = read("/proc/self/status", kOddBackground);
        EXPECT_EQ(got.error, PictureError::NotAPicture) << kind << ": " << describe(got);
        EXPECT_EQ(got.reason, "the file is empty") << kind;
    }
    // Without read access there is nothing to test, so the rest is skipped.
    if (::access("/proc/kmsg", R_OK) != 0)
        GTEST_SKIP() << "only the superuser may open /proc/kmsg";
    for (const auto& [kind, read] : readers)
        EXPECT_TRUE(finishesWithin([read = read] { read("/proc/kmsg", kOddBackground); }, std::chrono::seconds(20)))
            << kind << " waited on /proc/kmsg";
}

}  // namespace
