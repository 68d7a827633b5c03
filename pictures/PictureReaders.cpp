#include "PictureReaders.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

PictureFile::PictureFile(const std::string& path)
{
    // O_NONBLOCK so that a pipe swapped in after the file check cannot block;
    // anything but a regular file is refused right after opening.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    size_ = st.st_size;
}

PictureFile::~PictureFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool PictureFile::readAt(std::int64_t offset, void* buffer, std::size_t n) const
{
    if (fd_ < 0 || offset < 0)
        return false;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + std::int64_t(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    bytesRead_ += std::int64_t(n);
    return true;
}

SampleOutcome failure(PictureError error, std::string reason)
{
    SampleOutcome out;
    out.error = error;
    out.reason = std::move(reason);
    return out;
}

}  // namespace pw::picture
