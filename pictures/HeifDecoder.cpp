#include "HeifDecoder.h"

#include "HeifGridSampler.h"
#include "LibraryMessages.h"
#include "PictureLimits.h"
#include "PictureStream.h"

#include <libheif/heif.h>

#include <mutex>
#include <utility>

namespace pw::picture {

// libheif reads the file through the game's own file, which never blocks.
struct HeifPicture::Source {
    explicit Source(const PictureFile& file) : stream(file) {}
    PictureStream stream;
    std::vector<HeifPicture::BytePatch> patches;  // bytes read as changed
};

namespace {

std::int64_t sourcePosition(void* user) { return static_cast<HeifPicture::Source*>(user)->stream.position(); }

int sourceRead(void* data, size_t size, void* user)
{
    auto* s = static_cast<HeifPicture::Source*>(user);
    if (size == 0)
        return 0;
    const std::int64_t at = s->stream.position();
    if (!s->stream.readExactly(data, size))
        return 1;
    for (const auto& [patched, value] : s->patches)
        if (patched >= at && patched - at < std::int64_t(size))
            static_cast<std::uint8_t*>(data)[patched - at] = value;
    return 0;
}

int sourceSeek(std::int64_t position, void* user)
{
    auto* s = static_cast<HeifPicture::Source*>(user);
    if (position < 0 || position > s->stream.end())
        return 1;
    s->stream.seek(position);
    return 0;
}

heif_reader_grow_status sourceGrow(std::int64_t target, void* user)
{
    return target > static_cast<HeifPicture::Source*>(user)->stream.end() ? heif_reader_grow_status_size_beyond_eof
                                                                          : heif_reader_grow_status_size_reached;
}

const heif_reader kReader = {1, sourcePosition, sourceRead, sourceSeek, sourceGrow};

SampleOutcome heifFailure(const heif_error& e)
{
    // libheif's messages may end in a line break: the reason is one line.
    const std::string what = oneLine(std::string("HEIF/AVIF ") + (e.message ? e.message : "error"));
    if (e.subcode == heif_suberror_End_of_data)
        return failure(PictureError::Truncated, what + " (cut short)");
    if (e.subcode == heif_suberror_Security_limit_exceeded || e.code == heif_error_Memory_allocation_error)
        return tooLarge(what);
    if (e.code == heif_error_Unsupported_filetype)
        return failure(PictureError::NotAPicture, what);
    return failure(PictureError::Corrupt, what);
}

}  // namespace

HeifPicture::HeifPicture(const PictureFile& file, bool limited, std::vector<BytePatch> patches)
    : source_(std::make_unique<Source>(file)), limited_(limited)
{
    source_->patches = std::move(patches);
    // libheif sets up its colour conversions and decoder plugins in
    // heif_init; left to the first decode, two threads reading pictures at
    // once (a league) could both set them up at the same time.
    static std::once_flag initialised;
    std::call_once(initialised, [] { heif_init(nullptr); });
    context_ = heif_context_alloc();
    if (limited_ && file.size() > kMaxWholeFileBytes) {
        failed_ = tooLarge("HEIF/AVIF file of more than " + byteSize(kMaxWholeFileBytes));
        return;
    }
    // The tiles of a grid are decoded one after another: libheif's threads
    // now and then leave a tile's edge different from run to run.
    heif_context_set_max_decoding_threads(context_, 0);
    heif_error e = heif_context_read_from_reader(context_, &kReader, source_.get(), nullptr);
    if (e.code == heif_error_Ok)
        e = heif_context_get_primary_image_handle(context_, &handle_);
    if (e.code != heif_error_Ok) {
        failed_ = heifFailure(e);
        return;
    }
    // The size the file states is checked in both modes: it is the game's
    // verdict, shared with the reference decode.
    failed_ = pixelsPastLimit(width(), height(), "HEIF/AVIF");
    // A grid is decoded at the size its own data states, whatever the above;
    // one whose stated size cannot be read is not handed to libheif.
    if (!failed_) {
        const HeifGridStatement grid = heifGridStatedSize(file);
        if (grid.kind == HeifGridStatement::Kind::Stated)
            failed_ = pixelsPastLimit(grid.width, grid.height, "HEIF grid");
        else if (grid.kind == HeifGridStatement::Kind::Uncertain)
            failed_ = failure(PictureError::Corrupt, "HEIF grid whose size cannot be checked");
    }
}

HeifPicture::~HeifPicture()
{
    if (handle_)
        heif_image_handle_release(handle_);
    if (context_)
        heif_context_free(context_);
}

int HeifPicture::width() const { return handle_ ? heif_image_handle_get_ispe_width(handle_) : 0; }
int HeifPicture::height() const { return handle_ ? heif_image_handle_get_ispe_height(handle_) : 0; }

std::optional<SampleOutcome> HeifPicture::decode(HeifPixels& out, int thumbnailAtLeastWidth, int thumbnailAtLeastHeight)
{
    if (failed_)
        return failed_;
    heif_image_handle* handle = handle_;
    heif_image_handle* thumbnail = nullptr;
    if (thumbnailAtLeastWidth > 0) {
        heif_item_id ids[4];
        const int n = heif_image_handle_get_list_of_thumbnail_IDs(handle_, ids, 4);
        for (int i = 0; i < n && !thumbnail; ++i) {
            heif_image_handle* t = nullptr;
            if (heif_image_handle_get_thumbnail(handle_, ids[i], &t).code != heif_error_Ok)
                continue;
            if (heif_image_handle_get_ispe_width(t) >= thumbnailAtLeastWidth
                && heif_image_handle_get_ispe_height(t) >= thumbnailAtLeastHeight)
                thumbnail = t;
            else
                heif_image_handle_release(t);
        }
        if (thumbnail)
            handle = thumbnail;
    }
    auto fail = decodeHandle(handle, out, true);
    out.fromThumbnail_ = thumbnail != nullptr;
    if (thumbnail)
        heif_image_handle_release(thumbnail);
    return fail;
}

std::optional<SampleOutcome> HeifPicture::decodeTile(std::uint32_t id, HeifPixels& out)
{
    if (failed_)
        return failed_;
    heif_image_handle* tile = nullptr;
    if (heif_context_get_image_handle(context_, id, &tile).code != heif_error_Ok)
        return failure(PictureError::Corrupt, "HEIF grid tile that cannot be found");
    // As libheif decodes a grid's tiles: without strict decoding.
    auto fail = decodeHandle(tile, out, false);
    heif_image_handle_release(tile);
    return fail;
}

std::optional<SampleOutcome> HeifPicture::decodeHandle(heif_image_handle* handle, HeifPixels& out, bool strict)
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    heif_decoding_options* options = heif_decoding_options_alloc();
    options->ignore_transformations = 1;
    options->convert_hdr_to_8bit = 1;
    options->strict_decoding = strict;
    heif_image* image = nullptr;
    const heif_error e = heif_decode_image(handle, &image, heif_colorspace_RGB,
                                           alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options);
    heif_decoding_options_free(options);
    if (e.code != heif_error_Ok) {
        if (image)
            heif_image_release(image);
        return heifFailure(e);
    }
    out.image_ = image;
    out.channels_ = alpha ? 4 : 3;
    out.plane_ = heif_image_get_plane_readonly(image, heif_channel_interleaved, &out.stride_);
    out.width_ = heif_image_get_width(image, heif_channel_interleaved);
    out.height_ = heif_image_get_height(image, heif_channel_interleaved);
    if (!out.plane_ || out.width_ < 1 || out.height_ < 1)
        return failure(PictureError::Corrupt, "HEIF/AVIF picture without pixels");
    return std::nullopt;
}

HeifPixels::~HeifPixels()
{
    if (image_)
        heif_image_release(image_);
}

std::uint32_t HeifPixels::argb(int x, int y) const
{
    const std::uint8_t* p = plane_ + std::size_t(y) * std::size_t(stride_) + std::size_t(x) * std::size_t(channels_);
    const std::uint32_t a = channels_ == 4 ? p[3] : 255;
    return a << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

}  // namespace pw::picture
