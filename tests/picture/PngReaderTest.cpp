// PNG against Qt's full decode: every colour type, bit depth and kind of
// transparency, interlaced or not, cut short, and damaged below the sample
// rows, where only reading the file to its end notices.

#include "AgreementChecks.h"
#include "PngFixtures.h"

#include "PicturePreview.h"
#include "PictureFile.h"
#include "PictureReaders.h"
#include "PictureSampler.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <zlib.h>

using namespace pwtest;
using pw::PictureError;
using pw::SampleOutcome;

namespace {

// Options for one colour type and depth, with everything else at its default.
PngOptions png(int colourType, int depth) { PngOptions o; o.colourType = colourType; o.depth = depth; return o; }
// Takes the options by value, so the lambda changes only the copy it returns.
template <class Change>
PngOptions with(PngOptions o, Change&& change) { change(o); return o; }

struct PngCase {
    const char* name;
    PngOptions options;
};

// Later tests pick entries by index: 4, 9, 15 and 21 are grey 8, grey and alpha 16, colour and
// alpha 16, and palette 8 with alpha, so reordering this list changes what the preview test
// covers.
const std::vector<PngCase> kPngCases = {
    {"grey 1", png(0, 1)},
    {"grey 1, black transparent", with(png(0, 1), [](auto& o) { o.transparentKey = true; })},
    {"grey 2", png(0, 2)},
    {"grey 4 with a transparent grey", with(png(0, 4), [](auto& o) { o.transparentKey = true; })},
    {"grey 8", png(0, 8)},
    {"grey 8 with a transparent grey", with(png(0, 8), [](auto& o) { o.transparentKey = true; })},
    {"grey 16", png(0, 16)},
    {"grey 16 with a transparent grey", with(png(0, 16), [](auto& o) { o.transparentKey = true; })},
    {"grey and alpha 8", png(4, 8)},
    {"grey and alpha 16", png(4, 16)},
    {"colour 8", png(2, 8)},
    {"colour 8 with a transparent colour", with(png(2, 8), [](auto& o) { o.transparentKey = true; })},
    {"colour 8 with gamma", with(png(2, 8), [](auto& o) { o.gamma = true; })},
    {"colour 16", png(2, 16)},
    {"colour and alpha 8", png(6, 8)},
    {"colour and alpha 16", png(6, 16)},
    {"palette 1", png(3, 1)},
    {"palette 1 of one colour", with(png(3, 1), [](auto& o) { o.paletteSize = 1; o.indicesPastPalette = true; })},
    {"palette 2 with alpha", with(png(3, 2), [](auto& o) { o.transparentEntries = 3; })},
    {"palette 4", png(3, 4)},
    {"palette 8", png(3, 8)},
    {"palette 8 with alpha", with(png(3, 8), [](auto& o) { o.transparentEntries = 40; })},
    {"palette 8 of 20, indices past it", with(png(3, 8), [](auto& o) { o.paletteSize = 20; o.indicesPastPalette = true; o.transparentEntries = 5; })},
    {"colour 8, text after the pixels", with(png(2, 8), [](auto& o) { o.textAfterPixels = true; })},
};

// Declared ahead because the preview test uses it; it is defined below next to the chunk helpers.
Bytes pngHeaderOnly(int w, int h, int colourType, int depth);

// Sizes of one and odd sizes give rows that end mid-byte at small depths and, when interlaced,
// Adam7 passes that hold no pixels.
const std::vector<std::pair<int, int>> kSizes = {{1, 1}, {2, 3}, {3, 2}, {7, 5}, {33, 17}, {1, 40}, {40, 1}, {129, 67}};

// Every case, plain and interlaced, at every size: 24 cases times 2 times 8 sizes give 384
// pictures, each with a seed that varies with its size.
TEST(PngReader, EveryLayoutAndSizeMatchesQt)
{
    ScratchDir dir;
    const auto file = dir.file("p.png");
    for (const auto& c : kPngCases)
        for (bool interlaced : {false, true})
            for (auto [w, h] : kSizes) {
                PngOptions o = c.options;
                o.interlaced = interlaced;
                writeFile(file, makePng(Pattern{w, h, w * 7 + h}, o).bytes);
                expectIntactSame(file, std::string(c.name) + (interlaced ? " interlaced " : " ") + std::to_string(w) + "x"
                                           + std::to_string(h));
            }
}

TEST(PngReader, WarriorsComeFromTheStoredPixels)
{
    // Not only Qt's word for it: 16-bit values round to the nearest 8-bit
    // one, alpha lays the colour over the background, palette indices past
    // the palette read as its first colour.
    ScratchDir dir;
    const auto file = dir.file("stored.png");
    const Pattern pattern{41, 23, 3};
    const auto points = pw::samplePoints(pattern.width, pattern.height);
    // Stored value of channel c at the i-th sample point, taken from the fixture's own samples
    // rather than from any decoder.
    const auto at = [&](const PngPicture& pic, std::size_t i, int c) {
        const std::size_t pixel = std::size_t(points[i].y) * std::size_t(pattern.width) + std::size_t(points[i].x);
        return int(pic.samples[pixel * std::size_t(pic.channels) + std::size_t(c)]);
    };
    // Rounds a 16-bit value to the nearest 8-bit one: 32768 gives (32768 * 255 + 32767) / 65535 =
    // 128.
    const auto round16 = [](int v) { return (v * 255 + 32767) / 65535; };

    PngPicture rgba16 = makePng(pattern, png(6, 16));
    writeFile(file, rgba16.bytes);
    SampleOutcome got = pw::samplePicture(file, pw::kWindowBackground);
    ASSERT_TRUE(got.ok()) << describe(got);
    // Only the first five sample points are checked.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(got.sample.colours.colour[i],
                  pw::compositeOver(round16(at(rgba16, i, 0)), round16(at(rgba16, i, 1)), round16(at(rgba16, i, 2)),
                                    round16(at(rgba16, i, 3)), pw::kWindowBackground)) << i;

    // A palette of 3 with indices wrapping at 256, so most sample points hit indices the palette
    // lacks.
    PngPicture indexed = makePng(pattern, with(png(3, 8), [](auto& o) { o.paletteSize = 3; o.indicesPastPalette = true; }));
    writeFile(file, indexed.bytes);
    got = pw::samplePicture(file, pw::kWindowBackground);
    ASSERT_TRUE(got.ok()) << describe(got);
    for (std::size_t i = 0; i < 5; ++i) {
        int r, g, b;
        const int index = at(indexed, i, 0);
        // Rebuilds the palette entry the way makePng did; an index of 3 or more expects entry 0.
        pattern.rgb(index < 3 ? index : 0, 4242, r, g, b);
        EXPECT_EQ(got.sample.colours.colour[i], pw::makeRgb(r, g, b)) << "index " << index;
    }
}

TEST(PngReader, HalfTransparentPixelsAreLaidOverTheWindowColourAsInTheFullDecode)
{
    ScratchDir dir;
    const auto file = dir.file("half.png");
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 100, 50, 128));
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "png"));
    const SampleOutcome fast = pw::samplePicture(file, pw::kWindowBackground);
    ASSERT_TRUE(fast.ok()) << describe(fast);
    // (200 * 128 + 240 * 127) / 255 = 220.4, (100 * 128 + 240 * 127) / 255 = 170.2, ...
    EXPECT_EQ(fast.sample.colours.colour[0], pw::makeRgb(220, 170, 145));
    expectSame(fast, pw::samplePictureFullDecode(file, pw::kWindowBackground), "half transparent");
}

TEST(PngReader, PreviewsPickTheSamePixelsAsQtsDecodeAndHandOverTheWarriorsSamples)
{
    ScratchDir dir;
    const auto file = dir.file("preview.png");
    // Each is drawn at 203 x 117 into a 64 x 40 preview, so pixels are picked rather than copied
    // one to one.
    for (const auto& c : {kPngCases[4], kPngCases[9], kPngCases[15], kPngCases[21]})
        for (bool interlaced : {false, true}) {
            PngOptions o = c.options;
            o.interlaced = interlaced;
            writeFile(file, makePng(Pattern{203, 117, 4}, o).bytes);
            const std::string what = std::string(c.name) + (interlaced ? " interlaced" : "");
            std::optional<SampleOutcome> samples;
            // decodePreview fills samples when the same pass can also give the warrior's samples.
            const QImage preview = pw::decodePreview(file, QSize(64, 40), &samples);
            const pw::picture::PreviewPixels qt =
                pw::picture::previewWithQt(pw::picture::PictureFile(file), {64, 40}, pw::kWindowBackground);
            ASSERT_FALSE(preview.isNull()) << what;
            EXPECT_EQ(preview.size(), QSize(64, 40)) << what;
            ASSERT_EQ(QSize(qt.width, qt.height), preview.size()) << what;
            for (int y = 0; y < qt.height; ++y)
                for (int x = 0; x < qt.width; ++x)
                    ASSERT_EQ(preview.pixel(x, y), qt.pixels[std::size_t(y * qt.width + x)]) << what << " at " << x << "," << y;
            // Samples are required only from non-interlaced files; interlaced ones are not checked
            // for them.
            if (!interlaced) {
                ASSERT_TRUE(samples.has_value()) << what;
                expectSame(*samples, pw::samplePicture(file, pw::kWindowBackground), what + " samples");
            }
        }
    // A 16000 x 16000 header whose data is cut must give a null preview.
    writeFile(file, pngHeaderOnly(16000, 16000, 2, 8));
    EXPECT_TRUE(pw::decodePreview(file, QSize(64, 40)).isNull());
}

TEST(PngReader, QtWrittenPngsMatchQt)
{
    ScratchDir dir;
    const auto file = dir.file("q.png");
    // Formats are held as int so std::to_string can name them in failure messages.
    for (int format : {int(QImage::Format_Mono), int(QImage::Format_Indexed8), int(QImage::Format_Grayscale8),
                       int(QImage::Format_RGB32), int(QImage::Format_ARGB32), int(QImage::Format_RGBA64)})
        for (auto [w, h] : kSizes) {
            writeFile(file, qtWritten(Pattern{w, h, 11}, "png", -1, format));
            expectIntactSame(file, "Qt format " + std::to_string(format) + " " + std::to_string(w) + "x" + std::to_string(h));
        }
}

TEST(PngReader, CutShortFilesAgreeWithTheFullDecode)
{
    ScratchDir dir;
    for (const auto& c : kPngCases)
        for (bool interlaced : {false, true}) {
            PngOptions o = c.options;
            o.interlaced = interlaced;
            // Four rows per chunk makes many small pixel chunks, so the cuts fall at many points
            // inside the pixel data.
            o.rowsPerChunk = 4;
            const Bytes bytes = makePng(Pattern{37, 29, 5}, o).bytes;
            // expectCutsSame returns how many of the cut files still gave a warrior.
            const int warriors = expectCutsSame(dir, bytes, std::string(c.name) + (interlaced ? " interlaced" : ""), 30);
            // Only a file missing (part of) the end chunk's checksum still
            // reads, as in Qt: no cut into the pixel data gives a warrior.
            EXPECT_LE(warriors, 2) << c.name;
        }
}

// The chunks of a PNG file: offset of each chunk's length field.
std::vector<std::size_t> chunkOffsets(const Bytes& f)
{
    // Starts past the 8-byte signature; each chunk is a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte checksum, hence 12 + length, and the walk stops once fewer than 12
    // bytes remain.
    std::vector<std::size_t> at;
    for (std::size_t o = 8; o + 12 <= f.size();) {
        at.push_back(o);
        const std::size_t length = std::size_t(f[o]) << 24 | std::size_t(f[o + 1]) << 16 | std::size_t(f[o + 2]) << 8 | f[o + 3];
        o += 12 + length;
    }
    return at;
}

// The four type bytes that follow the length field.
std::string chunkType(const Bytes& f, std::size_t at) { return std::string(f.begin() + std::ptrdiff_t(at + 4), f.begin() + std::ptrdiff_t(at + 8)); }

void fixCrc(Bytes& f, std::size_t at)
{
    const std::size_t length = std::size_t(f[at]) << 24 | std::size_t(f[at + 1]) << 16 | std::size_t(f[at + 2]) << 8 | f[at + 3];
    // The checksum covers type and data, length + 4 bytes from at + 4, and is stored big-endian
    // right after the data.
    const uLong crc = crc32(0, f.data() + at + 4, uInt(length + 4));
    for (int i = 0; i < 4; ++i)
        f[at + 8 + length + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
}

TEST(PngReader, DamageBelowTheSampleRowsFailsAsInTheFullDecode)
{
    // Two rows per chunk and a text chunk after the pixels give several pixel chunks, the last one
    // holding the picture's bottom rows.
    PngOptions o = png(2, 8);
    o.rowsPerChunk = 2;
    o.textAfterPixels = true;
    const Bytes good = makePng(Pattern{64, 64, 9}, o).bytes;
    const auto chunks = chunkOffsets(good);
    std::size_t lastIdat = 0, text = 0, end = 0;
    // Overwriting on each match leaves the last pixel chunk in file order.
    for (std::size_t at : chunks) {
        const std::string type = chunkType(good, at);
        if (type == "IDAT")
            lastIdat = at;
        else if (type == "tEXt")
            text = at;
        else if (type == "IEND")
            end = at;
    }
    // The first chunk sits at offset 8, so 0 means that chunk was not found.
    ASSERT_TRUE(lastIdat && text && end);

    struct Case {
        const char* name;
        Bytes bytes;
        bool warrior;
    };
    std::vector<Case> cases;
    Bytes b = good;
    b[lastIdat + 10] ^= 0x40;  // a checksum error in the last pixel data
    cases.push_back({"last pixel chunk's checksum wrong", b, false});
    // With the checksum recomputed, only the compressed data itself is wrong.
    fixCrc(b, lastIdat);
    cases.push_back({"last pixel chunk's data damaged", b, false});
    b = good;
    // Cuts everything from the last pixel chunk on, the text chunk included, and appends the good
    // end chunk.
    b.resize(lastIdat);
    b.insert(b.end(), good.begin() + std::ptrdiff_t(end), good.end());
    cases.push_back({"last pixel chunk missing", b, false});
    b = good;
    // Changes a byte of the text chunk's key and leaves its checksum stale; damage to this chunk
    // still leaves a warrior.
    b[text + 9] ^= 1;
    cases.push_back({"a text chunk's checksum wrong", b, true});
    b = good;
    // The end chunk has no data, so it is exactly 12 bytes.
    b.resize(good.size() - 12);
    cases.push_back({"no end chunk", b, false});
    b = good;
    // Keeps the end chunk's length and type but drops its checksum.
    b.resize(good.size() - 4);
    cases.push_back({"end chunk without its checksum", b, true});
    b = good;
    b.insert(b.end(), {'j', 'u', 'n', 'k'});
    cases.push_back({"bytes after the end", b, true});

    ScratchDir dir;
    const auto file = dir.file("damaged.png");
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        // Each case goes through the fast reader, the full decode and Qt alone, which must agree
        // on success and samples.
        const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
        EXPECT_EQ(fast.ok(), c.warrior) << c.name << ": " << describe(fast);
        expectSame(fast, pw::samplePictureFullDecode(file, kOddBackground), c.name);
        expectSame(fast, pw::picture::sampleWithQt(pw::picture::PictureFile(file), kOddBackground), std::string(c.name) + " (Qt alone)");
    }
}

// A real header of a small picture with its size patched and its data cut.
Bytes pngHeaderOnly(int w, int h, int colourType, int depth)
{
    // A 4 x 4 picture of the same colour type and depth supplies a valid header to patch.
    Bytes f = makePng(Pattern{4, 4, 1}, png(colourType, depth)).bytes;
    for (int i = 0; i < 4; ++i) {
        // Width and height are the first eight bytes of the header chunk's data, at 16 and 20 past
        // signature, length and type, stored big-endian; the header's checksum is recomputed
        // after.
        f[16 + std::size_t(i)] = std::uint8_t(std::uint32_t(w) >> (24 - 8 * i));
        f[20 + std::size_t(i)] = std::uint8_t(std::uint32_t(h) >> (24 - 8 * i));
    }
    fixCrc(f, 8);
    // Drops the 12-byte end chunk and 8 more bytes of the chunk before it, so the pixel data ends
    // early.
    f.resize(f.size() - 20);
    return f;
}

// A picture with a text chunk claiming 1.3 GB just before its end chunk.
Bytes pngWithOverlongText()
{
    Bytes f = makePng(Pattern{6, 7, 1}, png(2, 8)).bytes;
    const Bytes chunk = {0x51, 0x08, 0x00, 0x11, 't', 'E', 'X', 't', 'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'a'};
    // Inserted before the last 12 bytes, the end chunk; only a key and one byte follow its length
    // field, with no checksum.
    f.insert(f.end() - 12, chunk.begin(), chunk.end());
    return f;
}

TEST(PngReader, HostileAndUnshowableFilesAreRefusedAtOnce)
{
    struct Case {
        const char* name;
        Bytes bytes;
        PictureError expected;
    };
    // The fast reader must report each case's expected error.
    const std::vector<Case> cases = {
        {"30000 x 30000 colour and alpha 16", pngHeaderOnly(30000, 30000, 6, 16), PictureError::TooLarge},
        {"30000 x 20000 grey 1 (600 million pixels)", pngHeaderOnly(30000, 20000, 0, 1), PictureError::TooLarge},
        {"2000000 x 1 (past libpng's width limit)", pngHeaderOnly(2000000, 1, 2, 8), PictureError::Corrupt},
        {"16000 x 16000 colour 8 with almost no data", pngHeaderOnly(16000, 16000, 2, 8), PictureError::Truncated},
        {"a text chunk claiming 1.3 GB of a 200-byte file", pngWithOverlongText(), PictureError::Truncated},
        {"16-bit colour with a transparent colour",
         makePng(Pattern{9, 9, 1}, with(png(2, 16), [](auto& o) { o.transparentKey = true; })).bytes, PictureError::Corrupt},
    };
    ScratchDir dir;
    const auto file = dir.file("hostile.png");
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
        EXPECT_EQ(fast.error, c.expected) << c.name << ": " << describe(fast);
        // Every case that is not Truncated, and Truncated ones under 1000 bytes such as the
        // overlong text file, is also checked against the full decode.
        if (c.expected != PictureError::Truncated || c.bytes.size() < 1000) {  // the full decode would allocate the whole picture first
            EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, c.expected) << c.name;
        }
    }
}

}  // namespace
