/*
 * Holds one row per picture kind and answers which row a file belongs to. kindOf first tries each
 * signature-told kind's startsLike on the file's first 12 bytes, in table order. Only if none
 * claims the file are the kinds without startsLike matched against the format Qt's detection
 * names. noPictureKind gives a kind's own refusal when one explains the file, else a refusal
 * listing every kind's shownAs.
 */
#include "PictureKindTable.h"

#include "BmpSampler.h"
#include "GifSampler.h"
#include "HeifSampler.h"
#include "IconSampler.h"
#include "JpegSampler.h"
#include "PictureFile.h"
#include "PictureReaders.h"
#include "PngSampler.h"
#include "TiffSampler.h"
#include "WebpSampler.h"

#include <array>
#include <string>

namespace pw::picture {
namespace {

constexpr std::string_view kBmpNames[] = {"bmp"};
constexpr std::string_view kGifNames[] = {"gif"};
constexpr std::string_view kJpegNames[] = {"jpg", "jpeg", "jpe", "jfif"};
constexpr std::string_view kJpegFormats[] = {"jpeg"};  // Qt's "jpg" read as "jpeg"
constexpr std::string_view kIconNames[] = {"ico"};
constexpr std::string_view kIconFormats[] = {"ico", "cur"};
constexpr std::string_view kPngNames[] = {"png"};
constexpr std::string_view kWebpNames[] = {"webp"};
constexpr std::string_view kTiffNames[] = {"tif", "tiff"};
constexpr std::string_view kHeifNames[] = {"heic", "heif", "avif"};

// Row order counts: the classic four come first as pictureKindTable promises, and each lookup
// below returns the first row that matches.
constexpr std::array kKinds = {
    PictureKind{.id = "bmp", .shownAs = "BMP", .extensions = kBmpNames, .classic = true,
                .qtFormats = kBmpNames, .sample = sampleBmp, .preview = previewBmp, .verdict = bmpVerdict,
                .wholeDecode = sampleWithQt, .whyRefused = bmpRefusal},
    PictureKind{.id = "gif", .shownAs = "GIF", .extensions = kGifNames, .classic = true,
                .qtFormats = kGifNames, .sample = sampleGif, .preview = previewGif, .verdict = gifVerdict,
                .wholeDecode = sampleWithQt},
    PictureKind{.id = "jpeg", .shownAs = "JPEG", .extensions = kJpegNames, .classic = true,
                .qtFormats = kJpegFormats, .sample = sampleJpeg, .preview = previewJpeg,
                .verdict = jpegVerdict, .wholeDecode = sampleWithQt},
    PictureKind{.id = "ico", .shownAs = "ICO", .extensions = kIconNames, .classic = true,
                .qtFormats = kIconFormats, .sample = sampleIcon, .preview = previewIcon, .verdict = iconVerdict,
                .wholeDecode = sampleWithQt},
    PictureKind{.id = "png", .shownAs = "PNG", .extensions = kPngNames, .startsLike = startsLikePng,
                .sample = samplePng, .preview = previewPng, .verdict = pngVerdict, .wholeDecode = sampleWithQt},
    PictureKind{.id = "webp", .shownAs = "WebP", .extensions = kWebpNames, .startsLike = startsLikeWebp,
                .sample = sampleWebp, .preview = previewWebp, .previewApartFromWarrior = true, .verdict = webpVerdict,
                .wholeDecode = sampleWithQt},
    PictureKind{.id = "tiff", .shownAs = "TIFF", .extensions = kTiffNames, .startsLike = startsLikeTiff,
                .sample = sampleTiff, .preview = previewTiff, .previewApartFromWarrior = true, .verdict = tiffVerdict,
                .wholeDecode = sampleWithQt},
    // Qt has no reader for these: their own library decodes them whole.
    PictureKind{.id = "heif", .shownAs = "HEIC, AVIF", .extensions = kHeifNames, .startsLike = startsLikeHeif,
                .sample = sampleHeif, .preview = previewHeif, .wholeDecode = sampleHeifFullDecode},
};

}  // namespace

// A view of the static table, valid for the rest of the program.
std::span<const PictureKind> pictureKindTable() { return kKinds; }

const PictureKind* kindOf(const PictureFile& file)
{
    std::array<char, 12> head{};
    // A file shorter than 12 bytes fails this read, skips every signature check and goes straight
    // to Qt's detection.
    if (file.readAt(0, head.data(), head.size())) {
        const std::string_view h(head.data(), head.size());
        for (const PictureKind& kind : kKinds)
            if (kind.startsLike && kind.startsLike(file, h))
                return &kind;
    }
    const std::string format = detectFormat(file);
    // Only rows without startsLike count here, so a kind told by its bytes is never taken on Qt's
    // word alone; Qt's "jpeg" finds the JPEG row, "cur" the ICO row.
    for (const PictureKind& kind : kKinds)
        for (std::string_view name : kind.qtFormats)
            if (!kind.startsLike && name == format)
                return &kind;
    return nullptr;
}

SampleOutcome noPictureKind(const PictureFile& file)
{
    // The first row whose whyRefused explains the file wins; in this table only the BMP row has
    // one.
    for (const PictureKind& kind : kKinds)
        if (kind.whyRefused)
            if (auto why = kind.whyRefused(file))
                return *why;
    std::string kinds;
    // Joined in table order: "BMP, GIF, JPEG, ICO, PNG, WebP, TIFF, HEIC, AVIF".
    for (const PictureKind& kind : kKinds)
        kinds += (kinds.empty() ? "" : ", ") + std::string(kind.shownAs);
    return failure(PictureError::NotAPicture, "not a picture of a kind the game reads (" + kinds + ")");
}

}  // namespace pw::picture
