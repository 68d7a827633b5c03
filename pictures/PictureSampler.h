#pragma once
// Reading the five sample pixels of a picture file.

#include "PictureSample.h"

#include <string>

namespace pw {

// Reads the picture's size and its five sample colours, transparent pixels
// taking the background colour. Reads only what it needs where it can.
SampleOutcome samplePicture(const std::string& path, Rgb background);

// The same, by decoding the whole picture with Qt's own reader and no
// allocation limit: the reference the fast readers must always agree with.
SampleOutcome samplePictureFullDecode(const std::string& path, Rgb background);

// Opens the file as every reader opens it (see PictureFile) and tells why it
// cannot be read: missing, a folder, a pipe or a device, unreadable, empty.
SampleOutcome checkPictureFile(const std::string& path);

}  // namespace pw
