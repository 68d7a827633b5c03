// What the picture libraries say about damaged files never reaches standard
// error: the terminal tool promises one line of its own per refused file,
// and the game's standard error stays clean. Standard error (file
// descriptor 2, where the libraries write) is captured around each reading.

#include "AgreementChecks.h"
#include "HeifFixtures.h"
#include "TiffFixtures.h"

#include "PicturePreview.h"
#include "PictureSampler.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLoggingCategory>

#include <tiffio.h>

#include <dav1d/dav1d.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace pwtest;

namespace {

// Everything written to file descriptor 2 while it lives.
class StandardErrorCapture {
public:
    explicit StandardErrorCapture(const std::filesystem::path& file) : file_(file)
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StandardErrorCapture() { restore(); }
    std::string text()
    {
        restore();
        const Bytes bytes = readFile(file_);
        return std::string(bytes.begin(), bytes.end());
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

// Flips bytes across the middle of a file, sparing its first `keep` bytes.
Bytes damaged(Bytes b, std::size_t keep)
{
    for (std::size_t i = std::max(keep, b.size() / 3); i < b.size() * 2 / 3; i += 7)
        b[i] ^= 0x5A;
    return b;
}

std::size_t find(const Bytes& b, const char* text)
{
    const std::string_view what(text);
    const auto at = std::search(b.begin(), b.end(), what.begin(), what.end());
    return at == b.end() ? b.size() : std::size_t(at - b.begin());
}

// An icon whose one image is the PNG given, as recent icons store theirs.
Bytes iconOf(const Bytes& png)
{
    Bytes f = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 32, 0};
    for (std::uint32_t v : {std::uint32_t(png.size()), std::uint32_t(22)})
        for (int k = 0; k < 4; ++k)
            f.push_back(std::uint8_t(v >> (8 * k)));
    f.insert(f.end(), png.begin(), png.end());
    return f;
}

// An AVIF whose first OBU has a type the AV1 format reserves: the decoder
// complains about it on its log.
Bytes avifWithReservedObu()
{
    Bytes f = makeHeif(Pattern{32, 32, 4}, HeifOptions{true, false, 90});
    const std::size_t mdat = find(f, "mdat");
    if (mdat + 4 < f.size())
        f[mdat + 4] = (13 << 3) | 2;  // type 13, with a size field
    return f;
}

// A BigTIFF whose first strip lies at `offset` (64-bit, so past any file
// system's end): Qt's own file class warns when its TIFF reader seeks there.
Bytes withFirstStripAt(Bytes f, std::uint64_t offset)
{
    const auto get = [&](std::size_t at, int n) {
        std::uint64_t v = 0;
        for (int k = n - 1; k >= 0; --k)
            v = v << 8 | f[at + std::size_t(k)];
        return v;
    };
    const std::size_t directory = std::size_t(get(8, 8));
    for (std::size_t e = 0; e < get(directory, 8); ++e) {
        const std::size_t at = directory + 8 + 20 * e;
        if (get(at, 2) == TIFFTAG_STRIPOFFSETS)
            for (int k = 0; k < 8; ++k)
                f[at + 12 + std::size_t(k)] = std::uint8_t(offset >> (8 * k));
    }
    return f;
}

TEST(LibraryMessages, NeverReachStandardError)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));  // as the programs set it
    ScratchDir dir;
    constexpr std::uint16_t kShort = 3, kLong = 4;
    // A grey page Qt reads itself (through libtiff's process-wide handlers):
    // an unknown field, and a strip past the end of the file.
    const Bytes greyPage = rawTiff(Bytes(64, 0x80), {{TIFFTAG_IMAGEWIDTH, kShort, {8}},
                                                     {TIFFTAG_IMAGELENGTH, kShort, {8}},
                                                     {TIFFTAG_BITSPERSAMPLE, kShort, {8}},
                                                     {TIFFTAG_PHOTOMETRIC, kShort, {PHOTOMETRIC_MINISBLACK}},
                                                     {TIFFTAG_STRIPOFFSETS, kLong, {100000}},
                                                     {TIFFTAG_ROWSPERSTRIP, kShort, {8}},
                                                     {TIFFTAG_STRIPBYTECOUNTS, kLong, {64}},
                                                     {65000, kShort, {1}}});
    TiffOptions lzw;
    lzw.compression = COMPRESSION_LZW;
    TiffOptions bigGrey;
    bigGrey.big = true, bigGrey.photometric = PHOTOMETRIC_MINISBLACK, bigGrey.samples = 1, bigGrey.rowsPerStrip = 64;
    const Bytes png = qtWritten(Pattern{32, 32, 1}, "png", -1, int(QImage::Format_ARGB32));
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"TIFF read by Qt", greyPage},
        {"BigTIFF read by Qt", withFirstStripAt(makeTiff(Pattern{8, 8, 1}, bigGrey, dir.path()), std::uint64_t(1) << 60)},
        {"TIFF", damaged(makeTiff(Pattern{40, 30, 2}, lzw, dir.path()), 16)},
        {"PNG", damaged(png, 40)},
        {"icon of a PNG", iconOf(damaged(png, 40))},
        {"JPEG", damaged(makeJpeg(Pattern{64, 48, 3}, JpegOptions{}), 700)},
        {"GIF", damaged(makeGif(Pattern{40, 30, 5}, GifOptions{}, dir.path()), 800)},
        {"BMP", damaged(makeBmp(Pattern{9, 7, 6}, BmpOptions{}), 54)},
        {"HEIC", damaged(makeHeif(Pattern{32, 32, 7}, HeifOptions{}), 600)},
        {"AVIF", avifWithReservedObu()},
    };
    const auto file = dir.file("damaged");
    for (const auto& [kind, bytes] : files) {
        writeFile(file, bytes);
        StandardErrorCapture capture(dir.file("stderr"));
        const pw::SampleOutcome read = pw::samplePicture(file, kOddBackground);
        pw::decodePreview(file, QSize(24, 24));
        const std::string printed = capture.text();
        EXPECT_EQ(printed, "") << kind;
        EXPECT_EQ(read.reason.find('\n'), std::string::npos) << kind << ": " << read.reason;
    }
}

TEST(LibraryMessages, TheAv1DecoderRefusesEmptyDataQuietlyAndLetsItGo)
{
    // What libheif hands the decoder for a damaged AVIF whose image has no
    // bytes (a fuzzer's find): the decoder printed its own complaint, and
    // libheif kept the data (the sanitizer build's leak check fails on it).
    ScratchDir dir;
    Dav1dSettings settings;
    dav1d_default_settings(&settings);
    Dav1dContext* decoder = nullptr;
    ASSERT_EQ(dav1d_open(&decoder, &settings), 0);
    Dav1dData data{};
    ASSERT_NE(dav1d_data_create(&data, 0), nullptr);
    StandardErrorCapture capture(dir.file("stderr"));
    EXPECT_EQ(dav1d_send_data(decoder, &data), DAV1D_ERR(EINVAL));
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(data.ref, nullptr);
    EXPECT_EQ(data.data, nullptr);
    dav1d_close(&decoder);
}

}  // namespace
