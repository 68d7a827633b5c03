/*
 * Opens files for Qt's readers, asks Qt's reader to name a file's kind from its content, and
 * builds failed outcomes.
 */
#include "PictureReaders.h"

#include "PictureDevice.h"

#include <QByteArray>
#include <QImageReader>

namespace pw::picture {

std::unique_ptr<QIODevice> openForQt(const std::string& path)
{
    return std::make_unique<PictureDevice>(path);
}

std::string detectFormat(const std::string& path)
{
    const auto file = openForQt(path);
    // A file that did not open gives the empty kind, as when no reader accepts it.
    if (!file->isOpen())
        return {};
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    QByteArray format = reader.format().toLower();
    // A "jpg" answer becomes "jpeg", the one name callers compare with.
    if (format == "jpg")
        format = "jpeg";
    return format.toStdString();
}

SampleOutcome failure(PictureError error, std::string reason)
{
    SampleOutcome out;
    out.error = error;
    out.reason = std::move(reason);
    return out;
}

}  // namespace pw::picture
