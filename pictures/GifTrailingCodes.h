#pragma once
// The codes of a GIF frame's data past its last pixel, decoded as Qt's GIF
// reader decodes them. They draw nothing the warrior sees, but Qt decodes
// every code up to the end code and refuses the frame at one it cannot
// decode: a code whose string leads through a code not yet defined, or runs
// round in a circle. (A code beyond the next one to be defined is no fault
// by itself there: Qt reads it as that next one.) Only those rules matter,
// and they depend on no colour index, so each code's string is followed
// through its prefix codes, never spelled, and followed to its end once: a
// hostile tail costs what its codes number.

#include <array>
#include <cstdint>
#include <vector>

namespace pw::picture {

class GifTrailingCodes {
public:
    static constexpr int kMaxCodes = 4096;  // codes are at most 12 bits wide

    // The table as the frame's pixels left it: the codes below `next`
    // defined (give each one's prefix to define()), `old` the last code read
    // unless a clear code came after it.
    GifTrailingCodes(int clear, int next, int old, bool needFirst);
    void define(int code, int prefix);

    // A clear code.
    void clear();
    // Any other code but the end code; false where Qt's reader refuses it.
    bool decode(int code);

private:
    // Follows the string of `code` through its prefix codes; false when it
    // leads through a code not yet defined or runs round in a circle.
    bool follow(int code);

    int clear_;
    int maxCode_;
    int oldCode_;
    bool needFirst_;
    std::array<std::uint16_t, kMaxCodes> prefix_{};
    // Codes whose strings were followed to their end. A code's string never
    // changes until a clear code, after which a code is defined anew before
    // it can be followed again.
    std::array<bool, kMaxCodes> followed_{};
    std::vector<int> path_;
};

}  // namespace pw::picture
