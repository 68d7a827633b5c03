// WebP against Qt's full decode: lossy and lossless, with and without
// alpha, the first frame of animations, cut short and hostile.

#include "AgreementChecks.h"
#include "WebpFixtures.h"

#include "PictureReaders.h"
#include "PictureSampler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PW_SANITIZED_ADDRESS_SPACE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PW_SANITIZED_ADDRESS_SPACE 1
#endif

using namespace pwtest;
using pw::PictureError;
using pw::SampleOutcome;

namespace {

template <class Change>
WebpOptions webp(Change&& change) { WebpOptions o; change(o); return o; }

struct WebpCase {
    const char* name;
    WebpOptions options;
};

const std::vector<WebpCase> kStillCases = {
    {"lossy", webp([](auto&) {})},
    {"lossy quality 10 with alpha", webp([](auto& o) { o.quality = 10; o.alpha = true; })},
    {"lossy quality 100", webp([](auto& o) { o.quality = 100; })},
    {"lossless", webp([](auto& o) { o.lossless = true; })},
    {"lossless with alpha", webp([](auto& o) { o.lossless = true; o.alpha = true; })},
};

const std::vector<std::pair<int, int>> kSizes = {{1, 1}, {2, 3}, {3, 2}, {7, 5}, {33, 17}, {1, 40}, {40, 1}, {129, 67}};

TEST(WebpReader, StillPicturesOfEveryKindAndSizeMatchQt)
{
    ScratchDir dir;
    const auto file = dir.file("p.webp");
    for (const auto& c : kStillCases)
        for (auto [w, h] : kSizes) {
            writeFile(file, makeWebp(Pattern{w, h, w + 3 * h}, c.options));
            expectIntactSame(file, std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h));
        }
}

TEST(WebpReader, LosslessPicturesGiveTheStoredColours)
{
    ScratchDir dir;
    const auto file = dir.file("lossless.webp");
    const Pattern pattern{45, 31, 2};
    const WebpOptions o = webp([](auto& o) { o.lossless = true; o.alpha = true; });
    writeFile(file, makeWebp(pattern, o));
    const SampleOutcome got = pw::samplePicture(file, pw::kWindowBackground);
    ASSERT_TRUE(got.ok()) << describe(got);
    const auto points = pw::samplePoints(pattern.width, pattern.height);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::uint32_t c = webpPixel(pattern, o, points[i].x, points[i].y);
        EXPECT_EQ(got.sample.colours.colour[i], pw::compositeOver(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF),
                                                                  int(c >> 24), pw::kWindowBackground)) << i;
    }
}

TEST(WebpReader, TheFirstFrameOfAnAnimationMatchesQt)
{
    const std::vector<WebpCase> cases = {
        {"whole-canvas frames", webp([](auto& o) { o.animated = true; })},
        {"whole-canvas frames with alpha", webp([](auto& o) { o.animated = true; o.alpha = true; o.lossless = true; })},
        {"small first frame with alpha, blended", webp([](auto& o) { o.animated = true; o.alpha = true; o.frameWidth = 20; o.frameHeight = 12; o.left = 4; o.top = 2; })},
        {"small first frame with alpha, copied", webp([](auto& o) { o.animated = true; o.alpha = true; o.lossless = true; o.frameWidth = 30; o.frameHeight = 30; o.left = 10; o.top = 6; o.blend = false; })},
    };
    ScratchDir dir;
    const auto file = dir.file("anim.webp");
    for (const auto& c : cases) {
        writeFile(file, makeWebp(Pattern{41, 37, 6}, c.options));
        expectIntactSame(file, c.name);
    }
}

TEST(WebpReader, AnOpaqueAnimationWhoseFirstFrameMissesASamplePixelIsRefused)
{
    // Qt paints the frame on a canvas it never cleared: the rest is whatever
    // memory held, so no warrior comes of it.
    ScratchDir dir;
    const auto file = dir.file("holes.webp");
    writeFile(file, makeWebp(Pattern{41, 37, 6}, webp([](auto& o) { o.animated = true; o.frameWidth = 10; o.frameHeight = 10; })));
    EXPECT_EQ(pw::samplePicture(file, kOddBackground).error, PictureError::Corrupt);
    EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, PictureError::Corrupt);
}

TEST(WebpReader, CutShortFilesAgreeWithTheFullDecode)
{
    ScratchDir dir;
    std::vector<WebpCase> cases = kStillCases;
    cases.push_back({"animation", webp([](auto& o) { o.animated = true; o.alpha = true; })});
    for (const auto& c : cases) {
        const int warriors = expectCutsSame(dir, makeWebp(Pattern{37, 29, 5}, c.options), c.name, 30);
        EXPECT_EQ(warriors, 0) << c.name;
    }
}

TEST(WebpReader, DamagedCopiesAgreeWithTheFullDecode)
{
    // Only a part of the picture around the samples is turned into colour,
    // but every row of its data is read: damage anywhere, below the last
    // sample row too, fails the file as in a whole decode.
    const std::vector<WebpCase> cases = {
        {"lossy", webp([](auto&) {})},
        {"lossy with alpha", webp([](auto& o) { o.alpha = true; })},
        {"lossless", webp([](auto& o) { o.lossless = true; })},
    };
    ScratchDir dir;
    const auto file = dir.file("damaged.webp");
    for (const auto& c : cases) {
        const Bytes intact = makeWebp(Pattern{160, 120, 7}, c.options);
        int refused = 0;
        for (int k = 0; k < 40; ++k) {
            Bytes b = intact;
            const std::size_t at = 40 + (b.size() - 41) * std::size_t(k) / 39;
            b[at] ^= 0x5A;
            writeFile(file, b);
            const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
            expectSame(fast, pw::samplePictureFullDecode(file, kOddBackground),
                       std::string(c.name) + " damaged at " + std::to_string(at) + " of " + std::to_string(b.size()));
            refused += !fast.ok();
        }
        EXPECT_GT(refused, 0) << c.name;  // the damage is of a kind decoders notice
    }
}

TEST(WebpReader, HugeHeadersFailAtOnce)
{
    // A real header with its size patched to 16383 x 16383 (268 million
    // pixels, past the limit) and to 12000 x 12000 with almost no data.
    const Bytes small = makeWebp(Pattern{16, 16, 1}, webp([](auto& o) { o.lossless = true; }));
    ScratchDir dir;
    const auto file = dir.file("huge.webp");
    for (auto [side, expected] : {std::pair{16383, PictureError::TooLarge}, std::pair{12000, PictureError::Corrupt}}) {
        Bytes b = small;
        // Lossless header: 14 bits of width - 1, 14 bits of height - 1 after the signature byte.
        const std::uint32_t bits = std::uint32_t(side - 1) | std::uint32_t(side - 1) << 14;
        const std::size_t at = 21;
        ASSERT_EQ(b[20], 0x2F);
        for (int i = 0; i < 4; ++i)
            b[at + std::size_t(i)] = std::uint8_t(i < 3 ? bits >> (8 * i) : (b[at + 3] & 0xF0) | ((bits >> 24) & 0x0F));
        writeFile(file, b);
        const SampleOutcome fast = pw::samplePicture(file, kOddBackground);
        EXPECT_FALSE(fast.ok()) << side;
        if (expected == PictureError::TooLarge) {
            EXPECT_EQ(fast.error, expected) << describe(fast);
            EXPECT_EQ(pw::samplePictureFullDecode(file, kOddBackground).error, expected);
        }
    }
}

#ifndef PW_SANITIZED_ADDRESS_SPACE
// Reads the picture with only `left` bytes of address space to spare, then
// ends the process: status 0 when it was refused as too large, its reason
// on standard error.
[[noreturn]] void readUnderAddressSpaceLeft(const std::filesystem::path& file, rlim_t left)
{
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + left;
    rlimit space{};
    space.rlim_cur = space.rlim_max = limit;
    ::setrlimit(RLIMIT_AS, &space);
    const SampleOutcome got = pw::samplePicture(file, kOddBackground);
    std::fprintf(stderr, "%s\n", got.reason.c_str());
    std::_Exit(got.error == PictureError::TooLarge ? 0 : 1);
}
#endif

TEST(WebpReader, RunningOutOfMemoryIsARefusalNotTheEnd)
{
#ifdef PW_SANITIZED_ADDRESS_SPACE
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#else
    // Memory that runs out in the middle of a reading (here the decoded
    // part of the frame, about 24 MB of a lossy 4000 x 4000 picture whose
    // decoder keeps only a few rows of its own, with 16 MB left under the
    // process's limit) is the file's refusal with a reason: an exception
    // that got away used to end the terminal tool, and a league with it.
    ScratchDir dir;
    const auto file = dir.file("large.webp");
    writeFile(file, makeWebp(Pattern{4000, 4000, 1, 4000}, webp([](auto& o) { o.quality = 10; })));
    EXPECT_EXIT(readUnderAddressSpaceLeft(file, 16 << 20), ::testing::ExitedWithCode(0), "memory");
#endif
}

}  // namespace
