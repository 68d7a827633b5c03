#include "PictureFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string_view>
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
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

struct KernelFileSystem {
    unsigned long magic;
    std::string_view name;
};

// The kernel's own file systems whose entries call themselves regular files:
// processes, devices, settings and counters, made up as they are read (most
// say they are empty; reading some waits for ever or acts on a device).
constexpr std::array<KernelFileSystem, 14> kKernelFileSystems = {{
    {PROC_SUPER_MAGIC, "proc"},       {SYSFS_MAGIC, "sysfs"},          {DEBUGFS_MAGIC, "debugfs"},
    {TRACEFS_MAGIC, "tracefs"},       {SECURITYFS_MAGIC, "securityfs"}, {CGROUP_SUPER_MAGIC, "cgroup"},
    {CGROUP2_SUPER_MAGIC, "cgroup2"}, {PSTOREFS_MAGIC, "pstore"},      {EFIVARFS_MAGIC, "efivarfs"},
    {SELINUX_MAGIC, "selinuxfs"},     {SMACK_MAGIC, "smackfs"},        {BPF_FS_MAGIC, "bpf"},
    {BINFMTFS_MAGIC, "binfmt_misc"},  {NSFS_MAGIC, "nsfs"},
}};

// The kernel file system that holds the file of descriptor fd, or "" when
// it holds real files.
std::string_view kernelFileSystemOf(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return {};
    const unsigned long magic = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL;
    for (const KernelFileSystem& k : kKernelFileSystems)
        if (k.magic == magic)
            return k.name;
    return {};
}

SampleOutcome systemError(int err)
{
    return failure(PictureError::Unreadable, std::strerror(err));
}

// First a handle that opens nothing: what the name leads to is looked at on
// it before anything is opened for reading.
std::optional<SampleOutcome> openHandle(const std::string& path, Descriptor& handle)
{
    if (!path.empty())
        handle = Descriptor(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (handle.get() >= 0)
        return std::nullopt;
    const int err = path.empty() ? ENOENT : errno;
    if (err == ENOENT || err == ENOTDIR)
        return failure(PictureError::NotFound, "no such file");
    return systemError(err);
}

// What the handle leads to, when it is no regular file of a file system of
// real files. Decided on the handle, so a name switched to a link into
// /proc after a search passed it by is refused all the same.
std::optional<SampleOutcome> notARealFile(const Descriptor& handle, struct stat& seen)
{
    if (::fstat(handle.get(), &seen) != 0)
        return systemError(errno);
    if (S_ISDIR(seen.st_mode))
        return failure(PictureError::NotAFile, "is a folder, not a picture file");
    if (!S_ISREG(seen.st_mode))
        return failure(PictureError::NotAFile, "is not a regular file");
    if (const std::string_view kernel = kernelFileSystemOf(handle.get()); !kernel.empty())
        return failure(PictureError::NotAFile, "is a kernel file (" + std::string(kernel) + "), not a picture file");
    return std::nullopt;
}

// The very file the handle holds is opened for reading through it, so the
// name cannot lead elsewhere in between; without /proc the name is opened
// again, and must lead to the same file. Then its size: an empty file is no
// picture.
std::optional<SampleOutcome> openForReading(const std::string& path, const Descriptor& handle, const struct stat& seen,
                                            Descriptor& file, std::int64_t& size)
{
    const std::string self = "/proc/self/fd/" + std::to_string(handle.get());
    int opened = ::open(self.c_str(), kReadFlags);
    if (opened < 0 && errno == ENOENT)
        opened = ::open(path.c_str(), kReadFlags);
    file = Descriptor(opened);
    if (file.get() < 0)
        return systemError(errno);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        return systemError(errno);
    if (!S_ISREG(st.st_mode) || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino)
        return failure(PictureError::NotAFile, "is not a regular file");
    if (st.st_size <= 0)
        return failure(PictureError::NotAPicture, "the file is empty");
    size = st.st_size;
    return std::nullopt;
}

}  // namespace

PictureFile::PictureFile(const std::string& path)
{
    Descriptor handle(-1), file(-1);
    struct stat seen {};
    std::int64_t size = 0;
    std::optional<SampleOutcome> refused = openHandle(path, handle);
    if (!refused)
        refused = notARealFile(handle, seen);
    if (!refused)
        refused = openForReading(path, handle, seen, file, size);
    if (refused) {
        refusal_ = std::move(*refused);
        return;
    }
    size_ = size;
    fd_ = file.release();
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
    return true;
}

bool PictureFile::status(struct stat& st) const
{
    return fd_ >= 0 && ::fstat(fd_, &st) == 0;
}

}  // namespace pw::picture
