#pragma once

#include <string>

namespace pw {

// The folder of the running program, ending in exactly one "/" (the match
// music "F_Wind.mid" lies there). Falls back to the current folder when the
// program's own path cannot be read.
std::string AppFolder();

// The folder part of a program path, with exactly one trailing "/"; "" when
// path names no folder. Split out so it can be checked on any path.
std::string folderWithSeparator(const std::string& programPath);

}  // namespace pw
