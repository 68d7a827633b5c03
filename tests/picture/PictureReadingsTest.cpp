// The shared readings: one reading of a file while it stays the same, a
// fresh one as soon as it changes.

#include "PictureFixtures.h"

#include "PictureReadings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace pwtest;

namespace {

const QSize kDisplay(118, 118);

// Writes new content over the file in place (same file, same size) and puts
// its modification time back, as if nothing had changed.
void overwriteKeepingTime(const std::filesystem::path& file, const Bytes& bytes)
{
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    {
        std::FILE* f = std::fopen(file.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

void touch(const std::filesystem::path& file)
{
    const struct timespec times[2] = {{0, UTIME_NOW}, {1, 0}};  // an old modification time
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(PictureReadings, AnUnchangedFileIsReadOnceAChangedOneAgain)
{
    ScratchDir dir;
    const auto file = dir.file("p.bmp");
    const Bytes first = makeBmp(Pattern{40, 30, 1}, BmpOptions{});
    const Bytes second = makeBmp(Pattern{40, 30, 2}, BmpOptions{});
    ASSERT_EQ(first.size(), second.size());
    writeFile(file, first);
    pw::PictureReadings readings;

    const pw::DeriveResult warrior = readings.warrior(file);
    const QImage preview = readings.preview(file, kDisplay);
    ASSERT_TRUE(warrior.ok());
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(readings.fileReads(), 2);

    // Other pixels, but the same file, size and time: the readings stand.
    overwriteKeepingTime(file, second);
    EXPECT_EQ(readings.warrior(file).picture.sample.colours, warrior.picture.sample.colours);
    EXPECT_EQ(readings.preview(file, kDisplay), preview);
    EXPECT_EQ(readings.fileReads(), 2);

    // A new modification time: both are read again, and show the new pixels.
    touch(file);
    EXPECT_NE(readings.warrior(file).picture.sample.colours, warrior.picture.sample.colours);
    EXPECT_NE(readings.preview(file, kDisplay), preview);
    EXPECT_EQ(readings.fileReads(), 4);

    // Another size of display or another background is another reading.
    readings.preview(file, QSize(50, 50));
    readings.warrior(file, pw::makeRgb(1, 2, 3));
    EXPECT_EQ(readings.fileReads(), 6);
}

TEST(PictureReadings, APreviewReadsItsWarriorAlong)
{
    // Choosing a picture shows its preview; the status box and the start
    // button then need no reading of their own.
    ScratchDir dir;
    const std::vector<std::pair<const char*, Bytes>> pictures = {
        {"p.gif", makeGif(Pattern{300, 200, 1}, GifOptions{}, dir.path())},  // the same pass gives both
        {"p.bmp", makeBmp(Pattern{300, 200, 1}, BmpOptions{})},
        {"p.jpg", makeJpeg(Pattern{300, 200, 1}, JpegOptions{})},
    };
    for (const auto& [name, bytes] : pictures) {
        const auto file = dir.file(name);
        writeFile(file, bytes);
        pw::PictureReadings readings;
        ASSERT_FALSE(readings.preview(file, kDisplay).isNull()) << name;
        const pw::DeriveResult warrior = readings.warrior(file);
        EXPECT_EQ(readings.fileReads(), 1) << name;
        ASSERT_TRUE(warrior.ok()) << name;
        const pw::DeriveResult alone = pw::DeriveWarrior(file);
        EXPECT_EQ(warrior.picture.sample.colours, alone.picture.sample.colours) << name;
        EXPECT_EQ(warrior.status().hp, alone.status().hp) << name;
    }
}

TEST(PictureReadings, FailuresAreNotKept)
{
    // A file that cannot be read now may be readable after the player has
    // mended it (permissions, a copy still being written).
    ScratchDir dir;
    const auto file = dir.file("p.bmp");
    const Bytes whole = makeBmp(Pattern{40, 30, 1}, BmpOptions{});
    Bytes broken = whole;
    broken[0] = 'X';
    writeFile(file, broken);
    pw::PictureReadings readings;
    EXPECT_EQ(readings.warrior(file).picture.error, pw::PictureError::NotAPicture);
    EXPECT_TRUE(readings.preview(file, kDisplay).isNull());
    overwriteKeepingTime(file, whole);
    EXPECT_TRUE(readings.warrior(file).ok());
    EXPECT_FALSE(readings.preview(file, kDisplay).isNull());
    EXPECT_EQ(readings.warrior(dir.file("missing.bmp")).picture.error, pw::PictureError::NotFound);
}

}  // namespace
