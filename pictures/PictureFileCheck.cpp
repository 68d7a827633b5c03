#include "PictureSampler.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pw {

SampleOutcome checkPictureFile(const std::string& path)
{
    SampleOutcome out;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        const int err = path.empty() ? ENOENT : errno;
        out.error = (err == ENOENT || err == ENOTDIR) ? PictureError::NotFound : PictureError::Unreadable;
        out.reason = out.error == PictureError::NotFound ? "no such file" : std::strerror(err);
        return out;
    }
    if (S_ISDIR(st.st_mode)) {
        out.error = PictureError::NotAFile;
        out.reason = "is a folder, not a picture file";
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = PictureError::NotAFile;
        out.reason = "is not a regular file";
        return out;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        out.error = PictureError::Unreadable;
        out.reason = std::strerror(errno);
        return out;
    }
    if (st.st_size == 0) {
        out.error = PictureError::NotAPicture;
        out.reason = "the file is empty";
    }
    return out;
}

}  // namespace pw
