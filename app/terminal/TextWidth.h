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

// The text as one terminal line shows it, the same on every terminal: valid
// UTF-8 letters stay; a byte that starts no valid UTF-8 sequence and each
// byte of a control character (C0, DEL, C1) become the escape \xNN (a
// file name "caf\xe9.jpg" in Latin-1). The result is valid UTF-8 without
// control characters, so displayWidth() of it is what the terminal shows.
std::string terminalText(std::string_view text);

// Columns the text takes; a stray byte counts as one.
int displayWidth(std::string_view text);

// The text followed by blanks up to width columns (or the text alone).
std::string padRight(std::string_view text, int width);
std::string padLeft(std::string_view text, int width);

}  // namespace pw
