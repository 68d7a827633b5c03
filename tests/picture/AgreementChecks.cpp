/*
 * Holds the fast picture reader to the full decode. describe turns an outcome into text for
 * failure messages, and expectSame compares whether both succeeded and, if they did, their sizes
 * and colours. The two drivers feed files to both readers: expectIntactSame reads one whole file
 * over two backgrounds, optionally also against Qt alone. expectCutsSame writes ever shorter
 * prefixes of the bytes into a single scratch file and compares the readers on each one.
 */
#include "AgreementChecks.h"

#include "PictureFile.h"
#include "PictureReaders.h"
#include "PictureSampler.h"

#include <gtest/gtest.h>

namespace pwtest {

// A failure shows its error number and reason; a success shows width x height followed by every
// colour value.
std::string describe(const pw::SampleOutcome& o)
{
    if (!o.ok())
        return "failure " + std::to_string(int(o.error)) + " (" + o.reason + ")";
    std::string s = std::to_string(o.sample.width) + "x" + std::to_string(o.sample.height) + ":";
    for (auto c : o.sample.colours.colour)
        s += " " + std::to_string(c);
    return s;
}

void expectSame(const pw::SampleOutcome& fast, const pw::SampleOutcome& ref, const std::string& what)
{
    // ASSERT returns at once on a mismatch, so sizes are never compared on a failed outcome; two
    // failures agree whatever their error codes.
    ASSERT_EQ(fast.ok(), ref.ok()) << what << "\n fast: " << describe(fast) << "\n full: " << describe(ref);
    if (!fast.ok())
        return;
    EXPECT_EQ(fast.sample.width, ref.sample.width) << what;
    EXPECT_EQ(fast.sample.height, ref.sample.height) << what;
    EXPECT_EQ(fast.sample.colours, ref.sample.colours)
        << what << "\n fast: " << describe(fast) << "\n full: " << describe(ref);
}

pw::SampleOutcome expectIntactSame(const std::filesystem::path& file, const std::string& what, QtReads qt)
{
    pw::SampleOutcome first;
    // Both backgrounds are checked, but the loop keeps only the last outcome, the kOddBackground
    // one, as the header promises.
    for (pw::Rgb bg : {pw::kWindowBackground, kOddBackground}) {
        const pw::SampleOutcome fast = pw::samplePicture(file, bg);
        const pw::SampleOutcome ref = pw::samplePictureFullDecode(file, bg);
        EXPECT_TRUE(fast.ok()) << what << ": " << describe(fast);
        expectSame(fast, ref, what);
        if (qt == QtReads::Yes)
            expectSame(fast, pw::picture::sampleWithQt(pw::picture::PictureFile(file), bg), what + " (Qt alone)");
        first = fast;
    }
    return first;
}

int expectCutsSame(const ScratchDir& dir, const Bytes& bytes, const std::string& what, int cuts)
{
    const auto file = dir.file("cut");
    // For a 1000-byte file and 40 cuts this gives 0, 25, …, 975, then 1, 7, 8, 13, 30 and 60, then
    // 999 and 998; length 0 is included and repeats are possible.
    std::vector<std::size_t> lengths;
    for (int i = 0; i < cuts; ++i)
        lengths.push_back(bytes.size() * std::size_t(i) / std::size_t(cuts));
    for (std::size_t n : {std::size_t(1), std::size_t(7), std::size_t(8), std::size_t(13), std::size_t(30), std::size_t(60)})
        if (n < bytes.size())
            lengths.push_back(n);
    lengths.push_back(bytes.size() - 1);
    lengths.push_back(bytes.size() - 2);
    int warriors = 0;
    for (std::size_t n : lengths) {
        // Every length overwrites the same file "cut", so both readers always see exactly the
        // prefix just written.
        writeFile(file, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
        const pw::SampleOutcome fast = pw::samplePicture(file, kOddBackground);
        const pw::SampleOutcome ref = pw::samplePictureFullDecode(file, kOddBackground);
        expectSame(fast, ref, what + " cut to " + std::to_string(n) + " of " + std::to_string(bytes.size()));
        // Counts the cuts where the fast reader still produced a sample.
        warriors += fast.ok();
    }
    return warriors;
}

}  // namespace pwtest
