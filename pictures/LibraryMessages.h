#pragma once
// What the picture libraries say about a file never reaches a terminal or
// the game's standard error: each reader hands a library's complaint on in
// its own reason for refusing the file, or drops it.

#include <string>

namespace pw::picture {

// Silences, once for the process, the libraries that print through handlers
// of their own rather than the reader's: libtiff's process-wide handlers
// (Qt's TIFF reader opens its files with those) and the AV1 decoder's log
// (libheif starts the decoder with the decoder's own settings, which print).
// Every reading calls it first.
void quietPictureLibraries();

// A library's message as one line of a reason: no line breaks, no trailing
// full stop or spaces.
std::string oneLine(std::string text);

}  // namespace pw::picture
