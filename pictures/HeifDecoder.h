#pragma once
// HEIC, HEIF and AVIF pictures (one container, HEVC or AV1 inside), opened
// and decoded with libheif. Qt has no reader for them.

#include "PictureSample.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct heif_context;
struct heif_image_handle;

struct heif_image;

namespace pw::picture {

// A decoded picture as stored, 8 bits a channel, straight alpha: libheif's
// own buffer, read in place.
class HeifPixels {
public:
    HeifPixels() = default;
    ~HeifPixels();
    HeifPixels(const HeifPixels&) = delete;
    HeifPixels& operator=(const HeifPixels&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t argb(int x, int y) const;
    // Whether these are a thumbnail's pixels rather than the picture's own.
    bool fromThumbnail() const { return fromThumbnail_; }

private:
    friend class HeifPicture;
    bool fromThumbnail_ = false;
    heif_image* image_ = nullptr;
    const std::uint8_t* plane_ = nullptr;
    int stride_ = 0, channels_ = 3, width_ = 0, height_ = 0;
};

class PictureFile;

class HeifPicture {
public:
    // `limited`: the game's limits on the file and the decoding; without,
    // libheif's own. The stated size is held to the game's limit either way.
    // `patches`: bytes of the file read as changed.
    using BytePatch = std::pair<std::int64_t, std::uint8_t>;
    HeifPicture(const PictureFile& file, bool limited, std::vector<BytePatch> patches = {});
    ~HeifPicture();
    HeifPicture(const HeifPicture&) = delete;
    HeifPicture& operator=(const HeifPicture&) = delete;

    // The failure met opening the file, or nullopt once it is open.
    const std::optional<SampleOutcome>& failed() const { return failed_; }
    int width() const;   // as stored, before any turn, mirror or crop of the container
    int height() const;

    // Decodes the primary image whole (libheif decodes nothing smaller), as
    // stored: the container's rotation, mirroring and crop are not applied.
    // Damaged data fails rather than being guessed at. With `thumbnailAtLeast`
    // set, a thumbnail at least that many pixels wide and high is decoded
    // instead when the file has one (for previews).
    std::optional<SampleOutcome> decode(HeifPixels& out, int thumbnailAtLeastWidth = 0, int thumbnailAtLeastHeight = 0);

    // Decodes the top-level image item `id` as libheif decodes a tile of a
    // grid (no strict decoding), as stored.
    std::optional<SampleOutcome> decodeTile(std::uint32_t id, HeifPixels& out);

    struct Source;  // the file libheif reads through

private:
    std::optional<SampleOutcome> decodeHandle(heif_image_handle* handle, HeifPixels& out, bool strict);

    std::unique_ptr<Source> source_;
    heif_context* context_ = nullptr;
    heif_image_handle* handle_ = nullptr;
    bool limited_;
    std::optional<SampleOutcome> failed_;
};

}  // namespace pw::picture
