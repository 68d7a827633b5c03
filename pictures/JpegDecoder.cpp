/*
 * Implements the libjpeg callbacks that Decoder wires in, and the checks that start() runs before
 * decompressing. The source pulls the file through PictureStream one buffer at a time and turns
 * the file's end into an end-of-image marker. Errors longjmp back to the caller's setjmp through
 * err.jump, and warnings are counted. The first premature-marker warning after the data has ended
 * records the output row where the data ran out. After a jump, failed() turns scan count, message
 * code and eof state into a too-large, truncated or corrupt refusal.
 */
#include "JpegDecoder.h"

#include "PictureLimits.h"

#include <algorithm>

extern "C" {
#include <jerror.h>
}

namespace pw::picture {
namespace {

extern "C" {

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    std::int64_t got = -1;
    if (!src->eof)
        got = src->stream.read(src->buffer, sizeof src->buffer);
    // got stays -1 once eof is set, so every later call feeds the same two-byte marker again
    // without reading, and libjpeg may keep asking.
    if (got <= 0) {
        // The end of the file reads as an end-of-image marker, as in Qt's
        // reader: libjpeg then fills what is missing and warns.
        src->eof = true;
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->pub.bytes_in_buffer = 2;
    } else {
        src->pub.bytes_in_buffer = std::size_t(got);
    }
    src->pub.next_input_byte = src->buffer;
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    if (count <= 0)
        return;
    // Whole buffers are dropped and refilled until the rest of the skip lies inside the current
    // one.
    while (count > long(src->pub.bytes_in_buffer)) {
        count -= long(src->pub.bytes_in_buffer);
        fillInput(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= std::size_t(count);
}

void termSource(j_decompress_ptr) {}

void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Negative levels are warnings; libjpeg's own num_warnings is kept up to date because the
    // default handler is replaced.
    if (level >= 0)
        return;  // trace messages
    ++err->pub.num_warnings;
    // Only the first marker hit after the file's end counts as running out, so ranOutRow keeps the
    // row the picture was cut at, not a later one.
    if (err->pub.msg_code == JWRN_HIT_MARKER && err->source->eof && !err->ranOut) {
        err->ranOut = true;
        err->ranOutRow = err->info->output_scanline;
    }
}

void outputMessage(j_common_ptr) {}

void progressMonitor(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // libjpeg calls this during decompression; the flag lets failed() tell this jump from a
    // libjpeg error, whose msg_code it would otherwise read.
    if (err->info->input_scan_number > kMaxJpegScans) {
        err->tooManyScans = true;
        std::longjmp(err->jump, 1);
    }
}

}  // extern "C"


}  // namespace

Decoder::Decoder(const PictureFile& file) : src(file)
{
    src.pub.init_source = initSource;
    src.pub.fill_input_buffer = fillInput;
    src.pub.skip_input_data = skipInput;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = termSource;
    // jpeg_std_error fills in every default handler, so the overrides must come after it.
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    // The callbacks get only cinfo, so these links let them reach the source's eof flag and the
    // output row.
    err.source = &src;
    err.info = &info;
    progress.progress_monitor = progressMonitor;
}

std::optional<SampleOutcome> Decoder::start()
{
    jpeg_create_decompress(&info);
    // Set once the decompressor exists, so the destructor destroys only what was created, even
    // after a jump out of start().
    created = true;
    info.progress = &progress;
    info.src = &src.pub;
    info.mem->max_memory_to_use = long(kJpegMemoryLimit);
    jpeg_read_header(&info, TRUE);
    jpeg_calc_output_dimensions(&info);
    // Checked after jpeg_calc_output_dimensions, which sets output_components and out_color_space.
    if (!layoutSupported(info))
        return failure(PictureError::Corrupt, "JPEG colour layout that cannot be shown");
    if (const std::int64_t bytes = coefficientBufferBytes(info); bytes > kMaxJpegCoefficientBytes)
        return tooLarge("JPEG in several scans whose coefficients would take " + std::to_string(bytes / kMiB)
                        + " MB (at most " + byteSize(kMaxJpegCoefficientBytes) + ")");
    jpeg_start_decompress(&info);
    return std::nullopt;
}

JSAMPARRAY Decoder::rowBuffer()
{
    return (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                     info.output_width * JDIMENSION(info.output_components), 1);
}

Decoder::~Decoder()
{
    if (created)
        jpeg_destroy_decompress(&info);
}

SampleOutcome Decoder::failed() const
{
    if (err.tooManyScans)
        return tooLarge("JPEG of more than " + std::to_string(kMaxJpegScans) + " scans");
    char message[JMSG_LENGTH_MAX] = {};
    (*err.pub.format_message)(reinterpret_cast<j_common_ptr>(const_cast<jpeg_decompress_struct*>(&info)), message);
    const int code = err.pub.msg_code;
    if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE || code == JERR_IMAGE_TOO_BIG
        || code == JERR_WIDTH_OVERFLOW)
        return tooLarge(std::string("JPEG too large to decode: ") + message);
    // eof means libjpeg was already being fed the substitute marker, so the error counts as the
    // data being cut short.
    if (src.eof)
        return failure(PictureError::Truncated, std::string("JPEG cut short: ") + message);
    return failure(PictureError::Corrupt, std::string("JPEG cannot be decoded: ") + message);
}

bool layoutSupported(const jpeg_decompress_struct& info)
{
    return info.output_components == 1 || info.output_components == 3
           || (info.output_components == 4 && info.out_color_space == JCS_CMYK);
}

Rgb pixelColour(const jpeg_decompress_struct& info, const JSAMPLE* row, int x, Rgb background)
{
    const JSAMPLE* p = row + std::size_t(x) * std::size_t(info.output_components);
    int r, g, b;
    if (info.output_components == 1) {
        r = g = b = p[0];
    } else if (info.output_components == 3) {
        r = p[0], g = p[1], b = p[2];
    } else {
        const int k = p[3];
        // Inverted CMYK scaled by K: k 128 and a channel of 255 give 128.
        r = k * p[0] / 255, g = k * p[1] / 255, b = k * p[2] / 255;
    }
    return compositeOver(r, g, b, 255, background);
}


std::int64_t coefficientBufferBytes(jpeg_decompress_struct& info)
{
    if (!jpeg_has_multiple_scans(&info))
        return 0;  // one scan: decoded a row of blocks at a time
    std::int64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        const auto roundUp = [](std::int64_t n, std::int64_t m) { return (n + m - 1) / m * m; };
        // Block counts are rounded up to whole sampling units; width 5 and height 3 blocks at
        // factors 2 and 2 give 6 × 4 × 128 = 3072 bytes.
        bytes += roundUp(comp.width_in_blocks, comp.h_samp_factor) * roundUp(comp.height_in_blocks, comp.v_samp_factor)
                 * std::int64_t(sizeof(JBLOCK));
    }
    return bytes;
}

}  // namespace pw::picture
