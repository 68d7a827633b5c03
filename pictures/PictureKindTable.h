#pragma once
// The picture kinds the game reads, one row each: how a file of the kind is
// told (by its first bytes, or by Qt's detection), the names players give
// such files, and the readers of its warrior, its preview and the whole
// decode the fast readers are held to. Adding a kind is one row here and
// one reader.

#include "PictureSample.h"
#include "PreviewGrid.h"

#include <optional>
#include <span>
#include <string_view>

namespace pw::picture {

class PictureFile;

struct PictureKind {
    // The kind's short name ("bmp", "heif"...), and how a refusal names it
    // among the kinds the game reads ("BMP", "HEIC, AVIF").
    std::string_view id{};
    std::string_view shownAs{};
    // The file name extensions, lower case and without the dot. The first
    // of a classic kind (one of the game's original four) leads the list.
    std::span<const std::string_view> extensions{};
    bool classic = false;

    // How a file is told to be of this kind: by its first 12 bytes, or,
    // where that is null, by the format Qt's detection names.
    bool (*startsLike)(const PictureFile& file, std::string_view head) = nullptr;
    std::span<const std::string_view> qtFormats{};

    // The warrior's five samples.
    SampleOutcome (*sample)(const PictureFile& file, Rgb background) = nullptr;
    // The preview (see decodePreview); readers that read the warrior's
    // samples in the same pass hand them over in `sample`.
    PreviewPixels (*preview)(const PictureFile& file, PreviewSize display, Rgb background,
                             std::optional<SampleOutcome>* sample) = nullptr;
    // The preview is Qt's whole decode, apart from the warrior's reader: the
    // two may run at once.
    bool previewApartFromWarrior = false;
    // The whole decode the fast reader is held to: first the game's own
    // refusals, which it shares with the fast reader (null: none), then the
    // decode of the whole picture.
    std::optional<SampleOutcome> (*verdict)(const PictureFile& file) = nullptr;
    SampleOutcome (*wholeDecode)(const PictureFile& file, Rgb background) = nullptr;
    // Why a file that looks like this kind but was not taken for it is no
    // picture (null: the plain refusal).
    std::optional<SampleOutcome> (*whyRefused)(const PictureFile& file) = nullptr;
};

// Every kind, the four classic ones first.
std::span<const PictureKind> pictureKindTable();

// The file's kind by its content: its first bytes, then Qt's detection.
// Null when it is of no kind the game reads.
const PictureKind* kindOf(const PictureFile& file);

// The refusal of a file of no kind the game reads, naming the kinds it does.
SampleOutcome noPictureKind(const PictureFile& file);

}  // namespace pw::picture
