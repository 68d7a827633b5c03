#pragma once
// The newer picture kinds, told apart by the first bytes of the file, so
// that they are read even where Qt has no reader for them.

#include <string>

namespace pw::picture {

// "png", "webp", "tiff", "heif" (HEIC, HEIF and AVIF: one container) or ""
// when the file starts like none of them.
std::string formatBySignature(const std::string& path);

}  // namespace pw::picture
