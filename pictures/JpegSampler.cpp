// JPEG: libjpeg-turbo skips straight to the three sample rows and decodes
// only those. Skipping still walks the compressed data (it has to, to keep
// the DC predictions right) but does no inverse DCT, upsampling or colour
// conversion, and holds only a few rows in memory. The decoder keeps
// libjpeg's default settings (accurate integer DCT, fancy upsampling), which
// Qt's reader uses too, so the rows come out bit for bit the same.
//
// Progressive files need libjpeg's whole-picture coefficient buffer; it is
// allowed up to kJpegMemoryLimit and nothing more.

#include "PictureReaders.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace pw::picture {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Each scan of a progressive file walks the whole coefficient buffer, so a
// file of a great many tiny scans costs time out of all proportion to its
// size. Real files have about ten.
constexpr int kMaxScans = 100;

struct Source {
    jpeg_source_mgr pub{};
    int fd = -1;
    bool eof = false;
    JOCTET buffer[kBufferSize];
};

struct ErrorManager {
    jpeg_error_mgr pub{};
    std::jmp_buf jump;
    Source* source = nullptr;
    bool ranOut = false;  // the compressed data ended in the middle of the picture
    bool tooManyScans = false;
    JDIMENSION ranOutRow = 0;
    j_decompress_ptr info = nullptr;
};

extern "C" {

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    ssize_t got = -1;
    if (!src->eof) {
        do
            got = ::read(src->fd, src->buffer, kBufferSize);
        while (got < 0 && errno == EINTR);
    }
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
    if (level >= 0)
        return;  // trace messages
    ++err->pub.num_warnings;
    if (err->pub.msg_code == JWRN_HIT_MARKER && err->source->eof && !err->ranOut) {
        err->ranOut = true;
        err->ranOutRow = err->info->output_scanline;
    }
}

void outputMessage(j_common_ptr) {}

void progressMonitor(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (err->info->input_scan_number > kMaxScans) {
        err->tooManyScans = true;
        std::longjmp(err->jump, 1);
    }
}

}  // extern "C"

// Everything libjpeg needs, kept out of the function that calls setjmp.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager err;
    Source src;
    jpeg_progress_mgr progress{};
    bool created = false;

    explicit Decoder(int fd)
    {
        src.fd = fd;
        src.pub.init_source = initSource;
        src.pub.fill_input_buffer = fillInput;
        src.pub.skip_input_data = skipInput;
        src.pub.resync_to_restart = jpeg_resync_to_restart;
        src.pub.term_source = termSource;
        info.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = errorExit;
        err.pub.emit_message = emitMessage;
        err.pub.output_message = outputMessage;
        err.source = &src;
        err.info = &info;
        progress.progress_monitor = progressMonitor;
    }

    void create()
    {
        jpeg_create_decompress(&info);
        created = true;
        info.progress = &progress;
        info.src = &src.pub;
    }
    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    SampleOutcome failed() const
    {
        if (err.tooManyScans)
            return failure(PictureError::TooLarge, "JPEG of more than 100 scans");
        char message[JMSG_LENGTH_MAX] = {};
        (*err.pub.format_message)(reinterpret_cast<j_common_ptr>(const_cast<jpeg_decompress_struct*>(&info)), message);
        const int code = err.pub.msg_code;
        if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE || code == JERR_IMAGE_TOO_BIG
            || code == JERR_WIDTH_OVERFLOW)
            return failure(PictureError::TooLarge, std::string("JPEG too large to decode: ") + message);
        if (src.eof)
            return failure(PictureError::Truncated, std::string("JPEG cut short: ") + message);
        return failure(PictureError::Corrupt, std::string("JPEG cannot be decoded: ") + message);
    }
};

// Qt draws one-component pictures as grey, three-component ones as RGB and
// Adobe-style (inverted) CMYK as RGB scaled by K; any other layout it leaves
// undefined, which the game refuses.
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
        r = k * p[0] / 255, g = k * p[1] / 255, b = k * p[2] / 255;
    }
    return compositeOver(r, g, b, 255, background);
}

SampleOutcome openFailure(const PictureFile& file)
{
    (void)file;
    return failure(PictureError::Unreadable, "cannot open the file");
}

SampleOutcome runSampler(Decoder& d, Rgb background)
{
    jpeg_decompress_struct& info = d.info;
    SampleOutcome out;
    std::vector<int> rows;
    JSAMPARRAY line = nullptr;

    if (setjmp(d.err.jump))
        return d.failed();
    d.create();
    info.mem->max_memory_to_use = long(kJpegMemoryLimit);
    jpeg_read_header(&info, TRUE);
    jpeg_calc_output_dimensions(&info);
    if (!layoutSupported(info))
        return failure(PictureError::Corrupt, "JPEG colour layout that cannot be shown");
    jpeg_start_decompress(&info);

    out.sample.width = int(info.output_width);
    out.sample.height = int(info.output_height);
    out.sample.points = samplePoints(out.sample.width, out.sample.height);
    for (const SamplePoint& p : out.sample.points)
        rows.push_back(p.y);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                     info.output_width * JDIMENSION(info.output_components), 1);

    // Skips a stretch in steps, so that a file whose data has run out is
    // given up at once rather than after walking its whole height.
    const JDIMENSION step = JDIMENSION(info.max_v_samp_factor) * DCTSIZE * 64;
    bool stopWhenDataEnds = true;
    const auto skipTo = [&](JDIMENSION target) {
        while (info.output_scanline < target && !(stopWhenDataEnds && d.err.ranOut)) {
            const JDIMENSION next = std::min(target, (info.output_scanline / step + 1) * step);
            jpeg_skip_scanlines(&info, next - info.output_scanline);
        }
    };

    // libjpeg-turbo 2.1 skips wrongly past rows of components sampled four
    // rows to one; such rare files are read row by row instead.
    const bool canSkip = info.max_v_samp_factor <= 2;
    const auto advanceTo = [&](JDIMENSION target) {
        if (canSkip) {
            skipTo(target);
            return;
        }
        while (info.output_scanline < target && !(stopWhenDataEnds && d.err.ranOut))
            jpeg_read_scanlines(&info, line, 1);
    };

    for (int y : rows) {
        advanceTo(JDIMENSION(y));
        if (d.err.ranOut)
            break;
        jpeg_read_scanlines(&info, line, 1);
        for (std::size_t i = 0; i < 5; ++i)
            if (out.sample.points[i].y == y)
                out.sample.colours.colour[i] = pixelColour(info, line[0], out.sample.points[i].x, background);
    }
    if (d.err.ranOut)
        return failure(PictureError::Truncated, "the JPEG data ends before the sample rows");

    // Qt's reader reads to the end-of-image marker and fails on what it finds
    // on the way; walking the rest of the data keeps the same verdict. Data
    // ending down there only greys rows that hold no sample.
    stopWhenDataEnds = false;
    if (info.output_scanline + 1 < info.output_height)
        advanceTo(info.output_height - 1);
    if (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, line, 1);
    jpeg_finish_decompress(&info);
    return out;
}

SampleOutcome runVerdict(Decoder& d)
{
    jpeg_decompress_struct& info = d.info;
    JSAMPARRAY line = nullptr;
    if (setjmp(d.err.jump)) {
        if (d.err.tooManyScans)
            return d.failed();
        return SampleOutcome{};  // Qt's own decode meets the same error
    }
    d.create();
    jpeg_read_header(&info, TRUE);
    jpeg_calc_output_dimensions(&info);
    if (!layoutSupported(info))
        return failure(PictureError::Corrupt, "JPEG colour layout that cannot be shown");
    jpeg_start_decompress(&info);
    line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                     info.output_width * JDIMENSION(info.output_components), 1);
    while (info.output_scanline < info.output_height && !d.err.ranOut)
        jpeg_read_scanlines(&info, line, 1);
    if (d.err.ranOut) {
        const auto points = samplePoints(int(info.output_width), int(info.output_height));
        const JDIMENSION lastRow = JDIMENSION(points[4].y);
        if (d.err.ranOutRow <= lastRow)
            return failure(PictureError::Truncated, "the JPEG data ends before the sample rows");
    }
    return SampleOutcome{};
}

}  // namespace

SampleOutcome sampleJpeg(const std::string& path, Rgb background)
{
    PictureFile file(path);
    if (!file.isOpen())
        return openFailure(file);
    auto decoder = std::make_unique<Decoder>(file.fd());
    return runSampler(*decoder, background);
}

std::optional<SampleOutcome> jpegVerdict(const std::string& path)
{
    PictureFile file(path);
    if (!file.isOpen())
        return failure(PictureError::Unreadable, "cannot open the file");
    auto decoder = std::make_unique<Decoder>(file.fd());
    SampleOutcome verdict = runVerdict(*decoder);
    if (verdict.ok())
        return std::nullopt;
    return verdict;
}

}  // namespace pw::picture
