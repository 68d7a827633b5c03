#include "PictureReaders.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <unistd.h>

namespace pw::picture {

std::unique_ptr<QFile> openForQt(const std::string& path)
{
    auto file = std::make_unique<QFile>();
    const PictureFile picture(path);
    if (picture.isOpen()) {
        const int fd = ::fcntl(picture.fd(), F_DUPFD_CLOEXEC, 0);
        if (fd >= 0 && !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            ::close(fd);
    }
    return file;
}

std::string detectFormat(const std::string& path)
{
    const auto file = openForQt(path);
    if (!file->isOpen())
        return {};
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    QByteArray format = reader.format().toLower();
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
