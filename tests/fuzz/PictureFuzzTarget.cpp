// The picture readers under a fuzzer: any bytes, saved as a file, must give
// a warrior or a clear failure, and when the picture is small enough to decode
// whole cheaply, the same answer as the full decode (a HEIC grid with damage
// only in the coded data of tiles holding no sample excepted, see
// HeifGridSampler.h). A BMP, GIF or JPEG shows
// a preview exactly when it gives a warrior, and a GIF or JPEG preview hands
// over the same warrior.
//
// Built with -fsanitize=fuzzer when PW_FUZZ is on; otherwise the same entry
// point is driven by a plain main that replays the committed corpus.

#include "HeifGridSampler.h"
#include "PictureFile.h"
#include "PictureKindTable.h"
#include "PicturePreview.h"
#include "PictureSampler.h"

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFile()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/pw-fuzz-" + std::to_string(::getpid()) + ".pic";
    }();
    return path;
}

// Pictures above this size are not decoded whole by the check.
constexpr long long kCompareLimit = 1 << 20;

bool smallEnoughToCompare(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    return size.isValid() && (long long)size.width() * size.height() <= kCompareLimit;
}

[[noreturn]] void mismatch(const pw::SampleOutcome& fast, const pw::SampleOutcome& full)
{
    std::fprintf(stderr, "fast reader and full decode disagree: fast ok=%d err=%d (%s) %dx%d, full ok=%d err=%d (%s) %dx%d\n",
                 fast.ok(), int(fast.error), fast.reason.c_str(), fast.sample.width, fast.sample.height, full.ok(),
                 int(full.error), full.reason.c_str(), full.sample.width, full.sample.height);
    for (int i = 0; i < 5; ++i)
        std::fprintf(stderr, "  c%d fast %06x full %06x\n", i, fast.sample.colours.colour[std::size_t(i)],
                     full.sample.colours.colour[std::size_t(i)]);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = scratchFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);

    // PW_FUZZ_KIND=heif (or png, gif...) fuzzes one reader: inputs the
    // mutations turn into other kinds are passed over.
    static const char* only = std::getenv("PW_FUZZ_KIND");
    const std::string kind = [&] {
        const pw::picture::PictureFile file(path);
        const pw::picture::PictureKind* k = file.isOpen() ? pw::picture::kindOf(file) : nullptr;
        return k ? std::string(k->id) : std::string();
    }();
    if (only && *only && kind != only)
        return 0;

    const pw::Rgb background = pw::makeRgb(13, 201, 77);
    const pw::SampleOutcome fast = pw::samplePicture(path, background);
    if (fast.ok() && (fast.sample.width < 1 || fast.sample.height < 1))
        std::abort();
    // A picture refused as too large is not sized by Qt, whose readers may
    // allocate the whole picture just to answer (an animated WebP's canvas).
    const bool compare = fast.ok() ? (long long)fast.sample.width * fast.sample.height <= kCompareLimit
                                   : fast.error != pw::PictureError::TooLarge && smallEnoughToCompare(path);
    if (compare) {
        const pw::SampleOutcome full = pw::samplePictureFullDecode(path, background);
        // A HEIC grid read from the tiles holding the samples does not see
        // damage deep inside another tile's data, which the full decode
        // finds. Decoding every tile the same way must find it then.
        if (fast.ok() && !full.ok() && kind == "heif") {
            const auto everyTile = pw::picture::sampleHeifGrid(pw::picture::PictureFile(path), background, true);
            if (everyTile && !everyTile->ok())
                return 0;
        }
        if (fast.ok() != full.ok())
            mismatch(fast, full);
        if (fast.ok() && (fast.sample.width != full.sample.width || fast.sample.height != full.sample.height
                          || !(fast.sample.colours == full.sample.colours)))
            mismatch(fast, full);
    }

    if (kind == "bmp" || kind == "gif" || kind == "jpeg") {
        const QSize display(118, 118);
        std::optional<pw::SampleOutcome> handedOver;
        const QImage preview = pw::decodePreview(path, display, &handedOver);
        const pw::SampleOutcome own = pw::samplePicture(path, pw::kWindowBackground);
        if (preview.isNull() == own.ok()) {
            std::fprintf(stderr, "preview %s but the warrior %s (%s)\n", preview.isNull() ? "empty" : "shown",
                         own.ok() ? "read" : "refused", own.reason.c_str());
            std::abort();
        }
        if (!preview.isNull()
            && (preview.width() > std::min(display.width(), own.sample.width)
                || preview.height() > std::min(display.height(), own.sample.height)))
            std::abort();
        if (handedOver && (handedOver->ok() != own.ok() || !(handedOver->sample.colours == own.sample.colours)))
            mismatch(*handedOver, own);
    }
    return 0;
}

#ifdef PW_FUZZ_REPLAY
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Replays every file of the given corpus folders through the entry point.
int main(int argc, char** argv)
{
    int files = 0;
    for (int i = 1; i < argc; ++i)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++files;
        }
    std::remove(scratchFile().c_str());
    std::printf("replayed %d corpus files\n", files);
    return files > 0 ? 0 : 1;
}
#endif
