// JPEG: libjpeg-turbo skips straight to the three sample rows and decodes
// only those. Skipping still walks the compressed data (it has to, to keep
// the DC predictions right) but does no inverse DCT, upsampling or colour
// conversion, and holds only a few rows in memory. The decoder keeps
// libjpeg's default settings (accurate integer DCT, fancy upsampling), which
// Qt's reader uses too, so the rows come out bit for bit the same.
//
// Files in several scans need libjpeg's whole-picture coefficient buffer; it
// is allowed up to kMaxJpegCoefficientBytes and nothing more.
//
// A preview is read in the same pass: the rows it shows are read at full
// size like the sample rows (a few hundred rows, against the whole data that
// has to be walked anyway), and it picks its pixels from them.

#include "JpegSampler.h"

#include "JpegDecoder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace pw::picture {
namespace {

// Walks down the picture's rows: to each row wanted, skipping the rows
// before it where libjpeg-turbo can, decoding it into `line`. Above the
// last sample row a file whose data has run out is given up at once rather
// than after walking its whole height; below it, data that has run out
// only greys rows that hold no sample.
class RowWalker {
public:
    explicit RowWalker(Decoder& d)
        : d_(d), info_(d.info), line_(d.rowBuffer()),
          // Skips go in steps, so that data that has run out is noticed
          // within a step.
          step_(JDIMENSION(info_.max_v_samp_factor) * DCTSIZE * 64),
          // libjpeg-turbo 2.1 skips wrongly past rows of components sampled
          // four rows to one; such rare files are read row by row instead.
          canSkip_(info_.max_v_samp_factor <= 2)
    {
    }

    const JSAMPLE* line() const { return line_[0]; }
    bool stoppedEarly() const { return stopWhenDataEnds_ && d_.err.ranOut; }
    // Below the sample rows, data that has run out no longer stops the walk.
    void passedTheSamples() { stopWhenDataEnds_ = false; }

    // Moves to row `target` without decoding the rows before it.
    void advanceTo(JDIMENSION target)
    {
        while (info_.output_scanline < target && !stoppedEarly()) {
            if (!canSkip_) {
                jpeg_read_scanlines(&info_, line_, 1);
                continue;
            }
            const JDIMENSION next = std::min(target, (info_.output_scanline / step_ + 1) * step_);
            jpeg_skip_scanlines(&info_, next - info_.output_scanline);
        }
    }

    void readRow() { jpeg_read_scanlines(&info_, line_, 1); }

    // Qt's reader reads to the end-of-image marker and fails on what it
    // finds on the way; walking the rest of the data keeps the same verdict.
    void walkToTheEnd()
    {
        passedTheSamples();
        if (info_.output_scanline + 1 < info_.output_height)
            advanceTo(info_.output_height - 1);
        if (info_.output_scanline < info_.output_height)
            readRow();
        jpeg_finish_decompress(&info_);
    }

private:
    Decoder& d_;
    jpeg_decompress_struct& info_;
    JSAMPARRAY line_;
    const JDIMENSION step_;
    const bool canSkip_;
    bool stopWhenDataEnds_ = true;
};

SampleOutcome dataEndsAboveTheSamples()
{
    return failure(PictureError::Truncated, "the JPEG data ends before the sample rows");
}

// The rows a reading decodes, in order and each once: the sample rows, and
// the rows the preview shows.
std::vector<int> rowsToDecode(const std::array<SamplePoint, 5>& points, const std::optional<PreviewGrid>& grid)
{
    std::vector<int> rows;
    for (const SamplePoint& p : points)
        rows.push_back(p.y);
    if (grid)
        for (int y = 0; y < grid->height(); ++y)
            rows.push_back(grid->sourceY(y));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Keeps what a decoded row y holds: sample pixels, and the preview's pixels.
void keepRow(const jpeg_decompress_struct& info, int y, const JSAMPLE* line, Rgb background, SampleOutcome& out,
             std::optional<PreviewGrid>& grid)
{
    for (std::size_t i = 0; i < 5; ++i)
        if (out.sample.points[i].y == y)
            out.sample.colours.colour[i] = pixelColour(info, line, out.sample.points[i].x, background);
    if (!grid)
        return;
    const auto [begin, end] = grid->rowsShowing(y, y);
    for (int py = begin; py < end; ++py)
        for (int px = 0; px < grid->width(); ++px)
            grid->setColour(px, py, pixelColour(info, line, grid->sourceX(px), background));
}

// The five samples and, with a display size, the preview, whose rows are
// read at full size in the same pass (only the rows it shows; the rest are
// skipped as for the samples).
SampleOutcome runSampler(Decoder& d, Rgb background, PreviewSize display, PreviewPixels* preview)
{
    jpeg_decompress_struct& info = d.info;
    // Declared before setjmp: a jump back leaves them intact.
    SampleOutcome out;
    std::vector<int> rows;
    std::optional<PreviewGrid> grid;

    if (setjmp(d.err.jump))
        return d.failed();
    if (auto refusal = d.start())
        return *refusal;
    out.sample.width = int(info.output_width);
    out.sample.height = int(info.output_height);
    out.sample.points = samplePoints(out.sample.width, out.sample.height);
    if (preview && !display.isEmpty())
        grid.emplace(out.sample.width, out.sample.height, display);
    rows = rowsToDecode(out.sample.points, grid);
    const int lastSampleRow =
        std::max_element(out.sample.points.begin(), out.sample.points.end(), [](SamplePoint a, SamplePoint b) {
            return a.y < b.y;
        })->y;

    RowWalker walk(d);
    for (int y : rows) {
        walk.advanceTo(JDIMENSION(y));
        if (walk.stoppedEarly())
            return dataEndsAboveTheSamples();
        walk.readRow();
        keepRow(info, y, walk.line(), background, out, grid);
        if (y == lastSampleRow) {
            if (d.err.ranOut)
                return dataEndsAboveTheSamples();
            walk.passedTheSamples();
        }
    }
    walk.walkToTheEnd();
    if (grid)
        *preview = grid->take();
    return out;
}

SampleOutcome runVerdict(Decoder& d)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.err.jump)) {
        if (d.err.tooManyScans)
            return d.failed();
        return SampleOutcome{};  // Qt's own decode meets the same error
    }
    if (auto refusal = d.start())
        return *refusal;
    JSAMPARRAY line = d.rowBuffer();
    while (info.output_scanline < info.output_height && !d.err.ranOut)
        jpeg_read_scanlines(&info, line, 1);
    if (d.err.ranOut) {
        const auto points = samplePoints(int(info.output_width), int(info.output_height));
        if (d.err.ranOutRow <= JDIMENSION(points[4].y))
            return dataEndsAboveTheSamples();
    }
    return SampleOutcome{};
}

}  // namespace

SampleOutcome sampleJpeg(const PictureFile& file, Rgb background)
{
    auto decoder = std::make_unique<Decoder>(file);
    return runSampler(*decoder, background, PreviewSize{}, nullptr);
}

PreviewPixels previewJpeg(const PictureFile& file, PreviewSize display, Rgb background, std::optional<SampleOutcome>* sample)
{
    PreviewPixels preview;
    auto decoder = std::make_unique<Decoder>(file);
    SampleOutcome read = runSampler(*decoder, background, display, &preview);
    if (!read.ok())
        preview = PreviewPixels{};
    if (sample)
        *sample = std::move(read);
    return preview;
}

std::optional<SampleOutcome> jpegVerdict(const PictureFile& file)
{
    auto decoder = std::make_unique<Decoder>(file);
    SampleOutcome verdict = runVerdict(*decoder);
    if (verdict.ok())
        return std::nullopt;
    return verdict;
}

}  // namespace pw::picture
