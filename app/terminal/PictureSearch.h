#pragma once
// Finds the pictures of a league: files named on the command line, and every
// file with a picture name in the folders named there, searched all the way
// down. Nothing found on the way is fatal: what cannot be searched or read
// is listed with its reason.

#include <cstddef>
#include <string>
#include <vector>

namespace pw {

struct SkippedEntry {
    std::string path;
    std::string reason;
};

struct PictureSearch {
    std::vector<std::string> files;     // sorted by their bytes, each file once
    std::vector<SkippedEntry> skipped;  // sorted by path
    std::size_t otherFiles = 0;         // files in the folders without a picture name, not read
};

// Searches in the byte order of the arguments, so the result does not depend
// on the order they were given in. Symbolic links are followed; a link back
// into a folder being searched is listed as a loop, and a file or folder
// reached twice is taken once, under its first name in byte order. Nothing
// on the kernel's file systems (PseudoFileSystems.h) is searched or read.
PictureSearch searchPictures(std::vector<std::string> arguments);

}  // namespace pw
