#pragma once
// A picture file opened for reading: the one place where a reading opens a
// file and decides whether it is one the readers may read at all.

#include "PictureSample.h"

#include <cstdint>
#include <string>

namespace pw::picture {

// Opened by the bytes of its name and checked on the descriptor it opened,
// never on what a name looked like a moment earlier: only a regular file
// that is not empty is open. Nothing else is ever opened for reading (a
// device's open alone can rewind a tape or arm a watchdog), and the file is
// read without ever blocking, so a name switched to a pipe, a device or a
// file of /proc or /sys (which call themselves regular and empty) gives a
// refusal, never a hang.
class PictureFile {
public:
    explicit PictureFile(const std::string& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Why the file is not open (missing, a folder, not a regular file,
    // unreadable, empty); ok() when it is.
    const SampleOutcome& refusal() const { return refusal_; }
    int fd() const { return fd_; }
    std::int64_t size() const { return size_; }
    // Reads exactly n bytes at offset; false when the file is shorter.
    bool readAt(std::int64_t offset, void* buffer, std::size_t n) const;
    std::int64_t bytesRead() const { return bytesRead_; }

private:
    void refuse(PictureError error, std::string reason);

    int fd_ = -1;
    std::int64_t size_ = 0;
    mutable std::int64_t bytesRead_ = 0;
    SampleOutcome refusal_;
};

}  // namespace pw::picture
