#pragma once
// How wide a text is on a terminal: Japanese letters and full-width signs
// take two columns, as the class names and many file names hold them.

#include <cstddef>
#include <string>
#include <string_view>

namespace pw {

// The length of the valid UTF-8 sequence at the start of text, 0 when the
// first byte starts none (a stray byte, an overlong form, a surrogate).
std::size_t utf8SequenceLength(std::string_view text);

// Columns the text takes; a stray byte counts as one.
int displayWidth(std::string_view text);

// The text followed by blanks up to width columns (or the text alone).
std::string padRight(std::string_view text, int width);
std::string padLeft(std::string_view text, int width);

}  // namespace pw
