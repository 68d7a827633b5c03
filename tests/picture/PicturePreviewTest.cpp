// Previews against Qt's full decode of the same picture, pixel for pixel at
// the picked pixels, and the large pictures Qt itself refuses to decode.

#include "PictureFixtures.h"

#include "PicturePreview.h"
#include "PictureReaders.h"
#include "PictureSampler.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <cstdlib>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace pwtest;

namespace {

// Both previews and qtPicked's reference are made at this size.
const QSize kDisplay(118, 118);  // the inside of the windows' 120 x 120 displays

// Qt's decode of the whole picture, laid over the window colour and picked
// at the centre of each preview pixel's share of it.
QImage qtPicked(const std::filesystem::path& file, QSize display)
{
    // The limit is set to 0 so the reference decode is not refused for size; a failed read gives a
    // null image after conversion.
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAllocationLimit(0);
    const QImage full = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (full.isNull())
        return QImage();
    // Never enlarges, and shrinks each axis on its own: 33x17 stays 33x17, 150x40 becomes 118x40,
    // 400x301 becomes 118x118.
    const int w = std::min(full.width(), display.width()), h = std::min(full.height(), display.height());
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Picks the source pixel at the centre of each preview pixel's share: with width 400
            // shrunk to 118, x = 0 reads (1 * 400) / 236 = 1 and x = 117 reads (235 * 400) / 236 =
            // 398.
            const QRgb p = full.pixel(int((2 * x + 1) * std::int64_t(full.width()) / (2 * w)),
                                      int((2 * y + 1) * std::int64_t(full.height()) / (2 * h)));
            // pw::Rgb holds red in the low byte and blue in bits 16..23, so it is unpacked into
            // Qt's order.
            const pw::Rgb c = pw::compositeOver(qRed(p), qGreen(p), qBlue(p), qAlpha(p), pw::kWindowBackground);
            out.setPixel(x, y, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int(c >> 16)));
        }
    return out;
}

struct PreviewCase {
    const char* name;
    std::function<Bytes(const Pattern&, const std::filesystem::path&)> make;
};

// Applies change to a copy, so each case starts from the type's defaults.
template <class Options, class Change>
Options with(Options o, Change&& change)
{
    change(o);
    return o;
}

// Built once per process; each maker lambda holds its own copy of the options.
const std::vector<PreviewCase>& cases()
{
    const auto bmp = [](BmpOptions o) {
        return [o](const Pattern& p, const std::filesystem::path&) { return makeBmp(p, o); };
    };
    const auto gif = [](GifOptions o) {
        return [o](const Pattern& p, const std::filesystem::path& dir) { return makeGif(p, o, dir); };
    };
    const auto jpeg = [](JpegOptions o) {
        return [o](const Pattern& p, const std::filesystem::path&) { return makeJpeg(p, o); };
    };
    static const std::vector<PreviewCase> all = {
        {"BMP 1-bit", bmp(with(BmpOptions{}, [](auto& o) { o.bits = 1; }))},
        {"BMP 4-bit", bmp(with(BmpOptions{}, [](auto& o) { o.bits = 4; }))},
        {"BMP 8-bit OS/2", bmp(with(BmpOptions{}, [](auto& o) { o.bits = 8; o.infoSize = 12; }))},
        {"BMP 16-bit 565", bmp(with(BmpOptions{}, [](auto& o) { o.bits = 16; o.bitFields = true; o.masks[0] = 0xF800; o.masks[1] = 0x07E0; o.masks[2] = 0x001F; }))},
        {"BMP 24-bit top-down", bmp(with(BmpOptions{}, [](auto& o) { o.topDown = true; }))},
        {"BMP 32-bit alpha", bmp(with(BmpOptions{}, [](auto& o) { o.bits = 32; o.infoSize = 124; o.masks[3] = 0xFF000000; }))},
        {"BMP RLE8", bmp(with(BmpOptions{}, [](auto& o) { o.bits = 8; o.rle = 8; }))},
        {"BMP RLE4", bmp(with(BmpOptions{}, [](auto& o) { o.bits = 4; o.rle = 4; }))},
        {"GIF", gif(GifOptions{})},
        {"GIF interlaced", gif(with(GifOptions{}, [](auto& o) { o.interlaced = true; }))},
        {"GIF transparent", gif(with(GifOptions{}, [](auto& o) { o.transparent = 1; o.colourBits = 2; }))},
        {"GIF offset in a larger screen", gif(with(GifOptions{}, [](auto& o) { o.screenWidth = 500; o.screenHeight = 420; o.left = 40; o.top = 30; o.background = 2; }))},
        {"GIF interlaced past the screen", gif(with(GifOptions{}, [](auto& o) { o.screenWidth = 200; o.screenHeight = 100; o.left = 20; o.top = 30; o.interlaced = true; }))},
        {"JPEG 4:2:0", jpeg(JpegOptions{})},
        {"JPEG 1x4 (read row by row)", jpeg(with(JpegOptions{}, [](auto& o) { o.hSamp = 1; o.vSamp = 4; }))},
        {"JPEG grey progressive", jpeg(with(JpegOptions{}, [](auto& o) { o.components = 1; o.progressive = true; }))},
        {"JPEG CMYK", jpeg(with(JpegOptions{}, [](auto& o) { o.components = 4; o.hSamp = 1; o.vSamp = 1; }))},
    };
    return all;
}

TEST(PicturePreview, EveryKindShowsWhatTheFullDecodeShows)
{
    ScratchDir dir;
    // Small pictures are never enlarged (the display does that without
    // smoothing); large ones are shrunk to the display.
    for (const PreviewCase& c : cases())
        for (auto [w, h] : {std::pair{1, 1}, std::pair{33, 17}, std::pair{150, 40}, std::pair{400, 301}}) {
            const std::string what = std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h);
            const auto file = dir.file("p");
            // Seeding by w + h gives each size a different pattern.
            writeFile(file, c.make(Pattern{w, h, w + h}, dir.path()));
            const QImage preview = pw::decodePreview(file, kDisplay);
            const QImage expected = qtPicked(file, kDisplay);
            ASSERT_FALSE(expected.isNull()) << what;
            ASSERT_EQ(preview.size(), expected.size()) << what;
            // The whole preview must equal the reference, not only its size.
            EXPECT_EQ(preview, expected) << what;
        }
}

// Cut-short files and a bare signature must be refused by the sampler and give a null preview; a
// missing file and a folder must too.
TEST(PicturePreview, FilesThatGiveNoWarriorShowNothing)
{
    ScratchDir dir;
    Bytes bmp = makeBmp(Pattern{64, 64, 1}, BmpOptions{});
    bmp.resize(bmp.size() - 1);  // the last pixel row is cut short
    Bytes gif = makeGif(Pattern{64, 64, 1}, GifOptions{}, dir.path());
    gif.resize(gif.size() / 2);
    // Blocks of 8 pixels make the data compress well, so the cut falls inside the image's samples.
    Bytes jpeg = makeJpeg(Pattern{64, 400, 1, 8}, JpegOptions{});
    jpeg.resize(jpeg.size() / 3);  // the data stops above the lower samples
    for (const auto& [name, bytes] : {std::pair{"short.bmp", bmp}, std::pair{"short.gif", gif},
                                      std::pair{"short.jpg", jpeg}, std::pair{"text.gif", Bytes{'G', 'I', 'F'}}}) {
        const auto file = dir.file(name);
        writeFile(file, bytes);
        ASSERT_FALSE(pw::samplePicture(file, pw::kWindowBackground).ok()) << name;
        EXPECT_TRUE(pw::decodePreview(file, kDisplay).isNull()) << name;
    }
    EXPECT_TRUE(pw::decodePreview(dir.file("missing.bmp"), kDisplay).isNull());
    EXPECT_TRUE(pw::decodePreview(dir.path(), kDisplay).isNull());
}

// decodePreview also fills a sample from the same decode, which must match what samplePicture
// finds on its own.
TEST(PicturePreview, GifAndJpegHandOverTheWarriorFromTheSamePass)
{
    ScratchDir dir;
    const std::vector<std::pair<const char*, Bytes>> pictures = {
        {"p.gif", makeGif(Pattern{300, 200, 4}, with(GifOptions{}, [](auto& o) { o.transparent = 3; }), dir.path())},
        {"p.jpg", makeJpeg(Pattern{300, 200, 4}, JpegOptions{})},
    };
    for (const auto& [name, bytes] : pictures) {
        const auto file = dir.file(name);
        writeFile(file, bytes);
        std::optional<pw::SampleOutcome> sample;
        ASSERT_FALSE(pw::decodePreview(file, kDisplay, &sample).isNull()) << name;
        ASSERT_TRUE(sample && sample->ok()) << name;
        const pw::SampleOutcome alone = pw::samplePicture(file, pw::kWindowBackground);
        EXPECT_EQ(sample->sample.colours, alone.sample.colours) << name;
        // The sample reports the picture's own width, not the preview's.
        EXPECT_EQ(sample->sample.width, 300) << name;
    }
}

// ------------------------------------------------------------ large pictures

// A 24-bit BMP of width x height whose pixel rows are a hole in the file
// (black) except rows first..last, which are white: hundreds of MB that take
// no room on the disk.
void writeSparseBmp(const std::filesystem::path& file, int width, int height, int first, int last)
{
    // A 54-byte header with a 40-byte info header; pixels start at 54. At width 12000 a row takes
    // 36000 bytes, so 9000 rows make a 324000054-byte file.
    Bytes head(54, 0);
    const std::int64_t stride = (std::int64_t(width) * 3 + 3) / 4 * 4;
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            head[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    head[0] = 'B', head[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    // One plane, 24 bits; compression and the remaining fields stay zero.
    head[26] = 1, head[28] = 24;
    writeFile(file, head);
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::vector<char> white(std::size_t(stride), char(0xFF));
    // Bottom-up, so picture row y is file row height - 1 - y.
    for (int y = first; y <= last; ++y)  // bottom-up rows
        ASSERT_EQ(::pwrite(fd, white.data(), white.size(), off_t(54 + std::int64_t(height - 1 - y) * stride)),
                  ssize_t(white.size()));
    // Extends the file to its full size; the ranges never written read back as zeros, that is
    // black.
    ASSERT_EQ(::ftruncate(fd, off_t(54 + stride * height)), 0);
    ::close(fd);
}

TEST(PicturePreview, LargePicturesQtWillNotDecodeStillShow)
{
    // Both past Qt's 256 MB allocation limit, which left their previews
    // empty although they give a warrior.
    ScratchDir dir;
    const auto bmp = dir.file("large.bmp");
    // White rows 4400 to 4700 of 9000.
    writeSparseBmp(bmp, 12000, 9000, 4400, 4700);
    ASSERT_TRUE(pw::samplePicture(bmp, pw::kWindowBackground).ok());
    const QImage bmpPreview = pw::decodePreview(bmp, kDisplay);
    ASSERT_EQ(bmpPreview.size(), kDisplay);
    for (int y = 0; y < kDisplay.height(); ++y) {
        // The same centre pick as qtPicked: row 57 shows (115 * 9000) / 236 = 4385 (black), row 58
        // shows 4461 and row 61 shows 4690 (white), row 62 shows 4766 (black).
        const int shown = int((2 * y + 1) * 9000LL / (2 * kDisplay.height()));
        const bool band = shown >= 4400 && shown <= 4700;
        EXPECT_EQ(bmpPreview.pixel(60, y), band ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << "row " << y;
    }

    // A 16000 x 16000 screen showing a flat 160 x 160 frame in its middle
    // over the background colour.
    const auto gif = dir.file("large.gif");
    // A block of 200 exceeds the 160-pixel frame, so the whole frame is one colour; it spans 7920
    // to 8079 on each axis of the screen.
    writeFile(gif, makeGif(Pattern{160, 160, 3, 200},
                           with(GifOptions{}, [](auto& o) {
                               o.screenWidth = 16000, o.screenHeight = 16000, o.left = 7920, o.top = 7920, o.background = 5;
                           }),
                           dir.path()));
    const pw::SampleOutcome warrior = pw::samplePicture(gif, pw::kWindowBackground);
    ASSERT_TRUE(warrior.ok()) << warrior.reason;
    const QImage gifPreview = pw::decodePreview(gif, kDisplay);
    ASSERT_EQ(gifPreview.size(), kDisplay);
    // The centre shows the frame (the warrior's centre sample), a corner the background.
    const pw::Rgb centre = warrior.sample.colours.colour[1];
    // Pixel 59 samples (119 * 16000) / 236 = 8067, inside the frame; the colour is unpacked from
    // pw::Rgb, red in the low byte.
    EXPECT_EQ(gifPreview.pixel(59, 59), qRgb(int(centre & 0xFF), int((centre >> 8) & 0xFF), int(centre >> 16)));
    EXPECT_NE(gifPreview.pixel(0, 0), gifPreview.pixel(59, 59));
    // Both corners fall on the screen's background, outside the frame.
    EXPECT_EQ(gifPreview.pixel(0, 0), gifPreview.pixel(117, 117));
}

}  // namespace
