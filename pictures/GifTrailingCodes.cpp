/*
 * Keeps a GIF code table that holds only each code's prefix, so codes after a frame's last pixel
 * can be checked without colour indices. The first code after a clear is only remembered. Each
 * later code has its string followed back through its prefixes, and then the next code is defined
 * with the previous code as its prefix.
 */
#include "GifTrailingCodes.h"

namespace pw::picture {

GifTrailingCodes::GifTrailingCodes(int clear, int next, int old, bool needFirst)
    : clear_(clear), maxCode_(next), oldCode_(old), needFirst_(needFirst)
{
    path_.reserve(kMaxCodes);
}

void GifTrailingCodes::define(int code, int prefix)
{
    prefix_[std::size_t(code)] = std::uint16_t(prefix);
    followed_[std::size_t(code)] = false;
}

void GifTrailingCodes::clear()
{
    maxCode_ = clear_ + 2;
    needFirst_ = true;
}

bool GifTrailingCodes::follow(int code)
{
    path_.clear();
    // Codes below clear + 2 are single indices, the clear code or the end code, and a string ends
    // there.
    while (code >= clear_ + 2) {
        if (code >= maxCode_)
            return false;
        if (followed_[std::size_t(code)])
            break;
        // A code that is its own prefix, or a path as long as the table, can only run round in a
        // circle.
        if (code == prefix_[std::size_t(code)] || int(path_.size()) >= kMaxCodes)
            return false;
        path_.push_back(code);
        code = prefix_[std::size_t(code)];
    }
    for (int c : path_)
        followed_[std::size_t(c)] = true;
    return true;
}

bool GifTrailingCodes::decode(int code)
{
    if (needFirst_) {
        oldCode_ = code;
        needFirst_ = false;
        return true;
    }
    // A code past those defined reads as the previous string and the first
    // index of it again.
    if (!follow(code >= maxCode_ ? oldCode_ : code))
        return false;
    if (maxCode_ < kMaxCodes)
        define(maxCode_++, oldCode_);
    oldCode_ = code;
    return true;
}

}  // namespace pw::picture
