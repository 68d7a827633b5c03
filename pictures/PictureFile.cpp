#include "PictureFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace pw::picture {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

PictureFile::PictureFile(const std::string& path)
{
    if (path.empty()) {
        refuse(PictureError::NotFound, "no such file");
        return;
    }
    // First a handle that opens nothing: what the name leads to is looked
    // at on it before anything is opened for reading.
    Descriptor handle(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (handle.get() < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            refuse(PictureError::NotFound, "no such file");
        else
            refuse(PictureError::Unreadable, std::strerror(err));
        return;
    }
    struct stat seen {};
    if (::fstat(handle.get(), &seen) != 0) {
        refuse(PictureError::Unreadable, std::strerror(errno));
        return;
    }
    if (S_ISDIR(seen.st_mode)) {
        refuse(PictureError::NotAFile, "is a folder, not a picture file");
        return;
    }
    if (!S_ISREG(seen.st_mode)) {
        refuse(PictureError::NotAFile, "is not a regular file");
        return;
    }
    // The very file the handle holds is opened for reading through it, so
    // the name cannot lead elsewhere in between; without /proc the name is
    // opened again and must lead to the same file.
    const std::string self = "/proc/self/fd/" + std::to_string(handle.get());
    int opened = ::open(self.c_str(), kReadFlags);
    if (opened < 0 && errno == ENOENT)
        opened = ::open(path.c_str(), kReadFlags);
    Descriptor file(opened);
    if (file.get() < 0) {
        refuse(PictureError::Unreadable, std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        refuse(PictureError::Unreadable, std::strerror(errno));
        return;
    }
    if (!S_ISREG(st.st_mode) || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) {
        refuse(PictureError::NotAFile, "is not a regular file");
        return;
    }
    // A regular file of size 0 is empty, or one of the kernel's (/proc,
    // /sys) whose reads may wait for ever: no picture either way.
    if (st.st_size <= 0) {
        refuse(PictureError::NotAPicture, "the file is empty");
        return;
    }
    size_ = st.st_size;
    fd_ = file.release();
}

PictureFile::~PictureFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void PictureFile::refuse(PictureError error, std::string reason)
{
    refusal_.error = error;
    refusal_.reason = std::move(reason);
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

}  // namespace pw::picture
