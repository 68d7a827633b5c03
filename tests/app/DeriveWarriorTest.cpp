/*
 * Checks that DeriveWarrior turns picture files into warrior statuses. The parameterised fixture
 * writes one-colour pictures in each format through writePicture into a temporary folder, then
 * reads them back through DeriveWarrior, so every test exercises both the format's encoder and the
 * derivation. Black and white must give fixed statuses, a one-pixel picture and a picture painted
 * away from the sample points must read like plain fills, and transparent pixels must take the
 * background colour passed in. Every kind of unreadable path must fail with a PictureError and a
 * non-empty reason.
 */
#include "DeriveWarrior.h"
#include "PictureFiles.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace pw;

namespace {

// Expected statuses for an all-black and an all-white picture, compared whole; any change to how
// colours become statuses changes these constants.
const WarriorStatus kBlackWarrior{7, 1964, 483, 410, 378, 328, 9};
const WarriorStatus kWhiteWarrior{7, 2141, 424, 400, 218, 268, 1};

// Status for a sample whose five colours are all c, derived from colours with no file in between,
// so single-colour pictures can be checked without hard-coding their numbers.
WarriorStatus warriorOfColour(Rgb c)
{
    return deriveFromColours(ColourSample{{c, c, c, c, c}}).warrior;
}

// Each test runs once per PictureKind listed in INSTANTIATE_TEST_SUITE_P; GetParam() picks both
// the format written and the file extension.
class DeriveWarriorFiles : public ::testing::TestWithParam<PictureKind> {
protected:
    QTemporaryDir dir;

    // A failed write is recorded with EXPECT rather than ASSERT, so the test goes on and the
    // following derive reports its own failure as well.
    std::string write(const QImage& image, const std::string& name)
    {
        const std::string path = dir.path().toStdString() + "/" + name + "." + extensionOf(GetParam());
        EXPECT_TRUE(writePicture(image, GetParam(), path)) << path;
        return path;
    }
    // Records a failed derivation with the picture's reason but still returns status(), so callers
    // can compare the result directly.
    WarriorStatus derive(const std::string& path)
    {
        const DeriveResult r = DeriveWarrior(path);
        EXPECT_TRUE(r.ok()) << path << ": " << r.picture.reason;
        return r.status();
    }
};

}  // namespace

TEST_P(DeriveWarriorFiles, BlackAndWhitePicturesGiveTheKnownWarriors)
{
    EXPECT_EQ(derive(write(filledImage(64, 48, qRgb(0, 0, 0)), "black")), kBlackWarrior);
    EXPECT_EQ(derive(write(filledImage(64, 48, qRgb(255, 255, 255)), "white")), kWhiteWarrior);
}

TEST_P(DeriveWarriorFiles, OnePixelIsSampledFiveTimes)
{
    // A grey survives every format's encoding exactly.
    const DeriveResult r = DeriveWarrior(write(filledImage(1, 1, qRgb(128, 128, 128)), "dot"));
    ASSERT_TRUE(r.ok()) << r.picture.reason;
    EXPECT_EQ(r.picture.sample.width, 1);
    EXPECT_EQ(r.picture.sample.height, 1);
    EXPECT_EQ(r.status(), warriorOfColour(makeRgb(128, 128, 128)));
}

// The white squares lie away from the points the sampler reads; if the derivation looked at them,
// the marked picture would differ from the plain black one.
TEST_P(DeriveWarriorFiles, PixelsAwayFromTheSamplesDoNotMatter)
{
    QImage plain = filledImage(128, 128, qRgb(0, 0, 0));
    QImage marked = plain.copy();
    {
        QPainter painter(&marked);
        painter.fillRect(0, 0, 16, 16, Qt::white);
        painter.fillRect(112, 0, 16, 16, Qt::white);
        painter.fillRect(48, 112, 32, 16, Qt::white);
    }
    EXPECT_EQ(derive(write(marked, "marked")), derive(write(plain, "plain")));
    // Written again under a new name and compared with the fixed black status, so the check holds
    // even if both derivations above were equally off.
    EXPECT_EQ(derive(write(marked, "marked2")), kBlackWarrior);
}

// Names each instance by its format's extension, so a failure shows which format broke.
INSTANTIATE_TEST_SUITE_P(AllKinds, DeriveWarriorFiles,
                         ::testing::Values(PictureKind::Bmp, PictureKind::Gif, PictureKind::Jpeg, PictureKind::Ico),
                         [](const auto& info) { return std::string(extensionOf(info.param)); });

// Only GIF and ICO are tried. A fully transparent picture must read as whatever background is
// passed: the first sampled colour equals kWindowBackground, and with black as background the
// status is the known black warrior.
TEST(DeriveWarrior, TransparentPixelsReadAsTheBackground)
{
    QTemporaryDir dir;
    const QImage clear = filledImage(32, 32, qRgba(0, 0, 0, 0));
    for (PictureKind kind : {PictureKind::Gif, PictureKind::Ico}) {
        const std::string path = dir.path().toStdString() + "/clear." + extensionOf(kind);
        ASSERT_TRUE(writePicture(clear, kind, path));
        const DeriveResult onGrey = DeriveWarrior(path, kWindowBackground);
        ASSERT_TRUE(onGrey.ok()) << onGrey.picture.reason;
        EXPECT_EQ(onGrey.picture.sample.colours.colour[0], kWindowBackground) << path;
        EXPECT_EQ(onGrey.status(), warriorOfColour(kWindowBackground)) << path;
        EXPECT_EQ(DeriveWarrior(path, makeRgb(0, 0, 0)).status(), kBlackWarrior) << path;
    }
}

TEST(DeriveWarrior, UnreadablePathsFailWithAReason)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    const std::string folder = base + "/folder.jpg";
    // A folder with a picture extension must still be NotAFile; the name alone decides nothing.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = base + "/pipe.bmp";
    // Opening a FIFO for reading blocks while it has no writer, so reading this path as a picture
    // would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string empty = base + "/empty.gif";
    std::ofstream(empty).close();
    const std::string text = base + "/notes.jpg";
    std::ofstream(text) << "this is not a picture\n";
    const std::string half = base + "/half.bmp";
    {
        ASSERT_TRUE(writePicture(filledImage(64, 64, qRgb(1, 2, 3)), PictureKind::Bmp, half));
        ASSERT_EQ(::truncate(half.c_str(), 60), 0);  // the headers and nothing more
    }

    struct Case { std::string path; PictureError error; };
    const Case cases[] = {
        {base + "/missing.jpg", PictureError::NotFound},
        {folder, PictureError::NotAFile},
        {fifo, PictureError::NotAFile},
        {empty, PictureError::NotAPicture},
        {text, PictureError::NotAPicture},
    };
    for (const Case& c : cases) {
        const DeriveResult r = DeriveWarrior(c.path);
        EXPECT_FALSE(r.ok()) << c.path;
        EXPECT_EQ(r.picture.error, c.error) << c.path;
        EXPECT_FALSE(r.picture.reason.empty()) << c.path;
    }
    // The truncated BMP only has to fail with a reason; its error kind is left unchecked.
    const DeriveResult truncated = DeriveWarrior(half);
    EXPECT_FALSE(truncated.ok());
    EXPECT_FALSE(truncated.picture.reason.empty());

    if (::geteuid() != 0) {  // root reads everything
        const std::string locked = base + "/locked.bmp";
        ASSERT_TRUE(writePicture(filledImage(4, 4, qRgb(0, 0, 0)), PictureKind::Bmp, locked));
        ::chmod(locked.c_str(), 0);
        // Mode 0 removes read permission, which must be reported as Unreadable, not NotFound.
        EXPECT_EQ(DeriveWarrior(locked).picture.error, PictureError::Unreadable);
    }
}
