#include "PicturePreview.h"

#include "PictureFile.h"
#include "PictureKindTable.h"
#include "PictureReaders.h"
#include "ReadingGuard.h"

#include <cstring>

namespace pw {
namespace {

QImage toImage(const picture::PreviewPixels& preview)
{
    if (preview.isNull())
        return QImage();
    QImage image(preview.width, preview.height, QImage::Format_RGB32);
    for (int y = 0; y < preview.height; ++y)
        std::memcpy(image.scanLine(y), preview.pixels.data() + std::size_t(y) * std::size_t(preview.width),
                    std::size_t(preview.width) * sizeof(std::uint32_t));
    return image;
}

QImage readPreview(const picture::PictureFile& file, QSize size, std::optional<SampleOutcome>* sample)
{
    // A pipe or a device named like a picture would block the reader.
    if (size.isEmpty() || !file.isOpen())
        return QImage();
    const picture::PreviewSize display{size.width(), size.height()};
    // Any other kind Qt reads is shown as Qt decodes it.
    const picture::PictureKind* kind = picture::kindOf(file);
    return toImage(kind ? kind->preview(file, display, kWindowBackground, sample)
                        : picture::previewWithQt(file, display, kWindowBackground));
}

// A reading that throws shows no preview and hands over its refusal.
template <class Read>
QImage guardedPreview(std::optional<SampleOutcome>* sample, Read&& read)
{
    QImage preview;
    const SampleOutcome done = picture::guardedReading([&] {
        preview = read();
        return SampleOutcome{};
    });
    if (done.ok())
        return preview;
    if (sample)
        *sample = done;
    return QImage();
}

}  // namespace

QImage decodePreview(const picture::PictureFile& file, QSize size, std::optional<SampleOutcome>* sample)
{
    return guardedPreview(sample, [&] { return readPreview(file, size, sample); });
}

QImage decodePreview(const std::string& path, QSize size, std::optional<SampleOutcome>* sample)
{
    return guardedPreview(sample, [&] { return readPreview(picture::PictureFile(path), size, sample); });
}

}  // namespace pw
