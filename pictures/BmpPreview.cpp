// BMP previews: one read of each stored row the preview shows; run-length
// encoded bitmaps are played through once, keeping the preview's pixels and
// the five samples (a file that gives no warrior shows no preview).

#include "BmpLayout.h"
#include "PreviewGrid.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pw::picture {
namespace {

QImage rlePreview(const PictureFile& file, const BmpLayout& L, PreviewGrid& grid, Rgb background)
{
    // (buffer address, what it is for): the five samples first, then the
    // preview's pixels row by row.
    std::vector<std::pair<std::int64_t, int>> wanted;
    for (const SamplePoint& p : samplePoints(L.width, L.height))
        wanted.emplace_back(RleTargets::addressOf(L, p.x, p.y), int(wanted.size()));
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            wanted.emplace_back(RleTargets::addressOf(L, grid.sourceX(x), grid.sourceY(y)), int(wanted.size()));
    std::sort(wanted.begin(), wanted.end());
    RleTargets targets;
    targets.address.reserve(wanted.size());
    for (const auto& w : wanted)
        targets.address.push_back(w.first);
    const RlePlay play = playRle(file, L, targets);
    if (play.failure)
        return QImage();
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        const int what = wanted[k].second;
        const int index = targets.index[k];
        if (what < 5) {
            if (index < 0)
                return QImage();  // a sample pixel left undrawn
            continue;
        }
        const int at = what - 5;
        grid.set(at % grid.width(), at / grid.width(), rleArgb(L, index), background);
    }
    return grid.take();
}

}  // namespace

QImage previewBmp(const std::string& path, QSize display, Rgb background)
{
    PictureFile file(path);
    BmpLayout L;
    if (!file.isOpen() || display.isEmpty() || parseBmp(file, L))
        return QImage();
    PreviewGrid grid(L.width, L.height, display);
    if (L.rle())
        return rlePreview(file, L, grid, background);
    if (!L.rowsComplete(file))
        return QImage();
    std::vector<unsigned char> row(std::size_t(L.stride));
    for (int y = 0; y < grid.height(); ++y) {
        // The last row stored may end without its padding.
        const std::int64_t at = L.rowOffset(grid.sourceY(y));
        const std::size_t n = std::size_t(std::min<std::int64_t>(L.stride, file.size() - at));
        if (!file.readAt(at, row.data(), n))
            return QImage();
        for (int x = 0; x < grid.width(); ++x) {
            const int sx = grid.sourceX(x);
            grid.set(x, y, pixelArgb(L, row.data() + (std::int64_t(sx) * L.bits) / 8, sx), background);
        }
    }
    return grid.take();
}

}  // namespace pw::picture
