#pragma once
// The limits for kinds whose libraries can only decode a picture whole
// (WebP, HEIC, AVIF): checked on the header, before anything is decoded.

#include <cstdint>

namespace pw::picture {

// 200 megapixels: above the largest phone and camera photos; decoded, about
// 800 MB of colour, and a few seconds.
constexpr std::int64_t kMaxWholeDecodePixels = 200'000'000;
// The compressed file, which these libraries read into memory whole.
constexpr std::int64_t kMaxWholeDecodeFileBytes = std::int64_t(1) << 30;

}  // namespace pw::picture
