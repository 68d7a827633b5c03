/*
 * Qt's reads are served from an accepted PictureFile at the device's own position.
 */
#include "PictureDevice.h"

#include <algorithm>

namespace pw::picture {

PictureDevice::PictureDevice(const std::string& path) : file_(path)
{
    if (file_.isOpen())
        open(QIODevice::ReadOnly);
}

qint64 PictureDevice::readData(char* data, qint64 maxSize)
{
    // Past the end this clamps to 0, so with size 100 and position 120 nothing is read.
    const qint64 n = std::clamp<qint64>(file_.size() - pos(), 0, maxSize);
    if (n > 0 && !file_.readAt(pos(), data, std::size_t(n)))
        return -1;
    return n;
}

}  // namespace pw::picture
