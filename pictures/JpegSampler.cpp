// JPEG: libjpeg-turbo skips straight to the three sample rows and decodes
// only those. Skipping still walks the compressed data (it has to, to keep
// the DC predictions right) but does no inverse DCT, upsampling or colour
// conversion, and holds only a few rows in memory. The decoder keeps
// libjpeg's default settings (accurate integer DCT, fancy upsampling), which
// Qt's reader uses too, so the rows come out bit for bit the same.
//
// Files in several scans need libjpeg's whole-picture coefficient buffer; it
// is allowed up to kMaxCoefficientBuffer and nothing more.
//
// A preview is read in the same pass: the rows it shows are read at full
// size like the sample rows (a few hundred rows, against the whole data that
// has to be walked anyway), and it picks its pixels from them.

#include "JpegDecoder.h"
#include "PreviewGrid.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace pw::picture {
namespace {

// The five samples and, with a display size, the preview, whose rows are
// read at full size in the same pass (only the rows it shows; the rest are
// skipped as for the samples).
SampleOutcome runSampler(Decoder& d, Rgb background, QSize display, QImage* preview)
{
    jpeg_decompress_struct& info = d.info;
    SampleOutcome out;
    std::vector<int> rows;
    std::optional<PreviewGrid> grid;  // declared before setjmp: a jump back leaves it intact
    JSAMPARRAY line = nullptr;

    if (setjmp(d.err.jump))
        return d.failed();
    d.create();
    info.mem->max_memory_to_use = long(kJpegMemoryLimit);
    jpeg_read_header(&info, TRUE);
    jpeg_calc_output_dimensions(&info);
    if (!layoutSupported(info))
        return failure(PictureError::Corrupt, "JPEG colour layout that cannot be shown");
    if (auto tooLarge = coefficientBufferTooLarge(info))
        return *tooLarge;
    jpeg_start_decompress(&info);

    out.sample.width = int(info.output_width);
    out.sample.height = int(info.output_height);
    out.sample.points = samplePoints(out.sample.width, out.sample.height);
    for (const SamplePoint& p : out.sample.points)
        rows.push_back(p.y);
    const int lastSampleRow = *std::max_element(rows.begin(), rows.end());
    if (preview && !display.isEmpty()) {
        grid.emplace(out.sample.width, out.sample.height, display);
        for (int y = 0; y < grid->height(); ++y)
            rows.push_back(grid->sourceY(y));
    }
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
        if (d.err.ranOut && stopWhenDataEnds)
            return failure(PictureError::Truncated, "the JPEG data ends before the sample rows");
        jpeg_read_scanlines(&info, line, 1);
        for (std::size_t i = 0; i < 5; ++i)
            if (out.sample.points[i].y == y)
                out.sample.colours.colour[i] = pixelColour(info, line[0], out.sample.points[i].x, background);
        if (grid) {
            const auto [begin, end] = grid->rowsShowing(y, y);
            for (int py = begin; py < end; ++py)
                for (int px = 0; px < grid->width(); ++px) {
                    const Rgb c = pixelColour(info, line[0], grid->sourceX(px), background);
                    grid->setOpaque(px, py, int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
                }
        }
        if (y == lastSampleRow) {
            if (d.err.ranOut)
                return failure(PictureError::Truncated, "the JPEG data ends before the sample rows");
            // Below the samples, data that has run out only greys the rows.
            stopWhenDataEnds = false;
        }
    }

    // Qt's reader reads to the end-of-image marker and fails on what it finds
    // on the way; walking the rest of the data keeps the same verdict. Data
    // ending down there only greys rows that hold no sample.
    stopWhenDataEnds = false;
    if (info.output_scanline + 1 < info.output_height)
        advanceTo(info.output_height - 1);
    if (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, line, 1);
    jpeg_finish_decompress(&info);
    if (grid)
        *preview = grid->take();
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
    if (auto tooLarge = coefficientBufferTooLarge(info))
        return *tooLarge;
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
        return file.refusal();
    auto decoder = std::make_unique<Decoder>(file.fd());
    return runSampler(*decoder, background, QSize(), nullptr);
}

QImage previewJpeg(const std::string& path, QSize display, Rgb background, SampleOutcome* sample)
{
    PictureFile file(path);
    QImage preview;
    SampleOutcome read = file.refusal();
    if (file.isOpen()) {
        auto decoder = std::make_unique<Decoder>(file.fd());
        read = runSampler(*decoder, background, display, &preview);
    }
    if (!read.ok())
        preview = QImage();
    if (sample)
        *sample = std::move(read);
    return preview;
}

std::optional<SampleOutcome> jpegVerdict(const std::string& path)
{
    PictureFile file(path);
    if (!file.isOpen())
        return file.refusal();
    auto decoder = std::make_unique<Decoder>(file.fd());
    SampleOutcome verdict = runVerdict(*decoder);
    if (verdict.ok())
        return std::nullopt;
    return verdict;
}

}  // namespace pw::picture