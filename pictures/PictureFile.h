#pragma once
// A picture file opened for reading: the one place where a reading opens a
// file and decides whether it is one the readers may read at all. A reading
// opens its file once; the kind check, Qt's format detection and every
// reader then read through it (see PictureStream).

#include "PictureSample.h"

#include <cstdint>
#include <string>

struct stat;

namespace pw::picture {

// Opened by the bytes of its name and checked on the descriptor it opened,
// never on what a name looked like a moment earlier: only a regular file
// that is not empty and lies on a file system of real files is open.
// Nothing else is ever opened for reading (a device's open alone can rewind
// a tape or arm a watchdog; a file of /proc or /sys is the kernel's, and
// reading one may wait for ever), and the file is read without ever
// blocking, so a name switched to a pipe, a device or a link into /proc
// gives a refusal, never a hang.
class PictureFile {
public:
    explicit PictureFile(const std::string& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Why the file is not open (missing, a folder, not a regular file, a
    // kernel file, unreadable, empty); ok() when it is.
    const SampleOutcome& refusal() const { return refusal_; }
    // The size the descriptor gave when the file was opened: the readers
    // read nothing past it.
    std::int64_t size() const { return size_; }
    // Reads exactly n bytes at offset; false when the file is shorter.
    bool readAt(std::int64_t offset, void* buffer, std::size_t n) const;
    // The file's status now, from its descriptor (what tells one version of
    // the file from another); false when the file is not open.
    bool status(struct stat& st) const;

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    SampleOutcome refusal_;
};

}  // namespace pw::picture
