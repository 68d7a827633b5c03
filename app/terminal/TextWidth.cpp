/*
 * Measures and cleans text for terminal tables. utf8SequenceLength validates one UTF-8 sequence at
 * a time, and decode then turns it into a code point. terminalText replaces invalid bytes and
 * control characters with \xNN escapes. displayWidth counts columns per code point, and padRight
 * and padLeft use that count to align text.
 */
#include "TextWidth.h"

#include <cstdio>

namespace pw {

namespace {

// Trusts length to come from a successful utf8SequenceLength and checks nothing itself. Bytes C3
// A9 give (0x03 << 6) | 0x29 = 0xE9.
char32_t decode(std::string_view text, std::size_t length)
{
    const auto b = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(text[i])); };
    switch (length) {
    case 1: return b(0);
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

// East Asian wide and full-width ranges.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
           || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
           || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
           || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
           || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    if (lead < 0x80)
        return 1;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 only code
    // points past 0x10FFFF, so both are rejected here.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    const char32_t c = decode(text, length);
    // Catches the overlong three- and four-byte forms, values beyond the Unicode range, and
    // surrogates, none of which the lead byte alone rules out.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

std::string terminalText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = utf8SequenceLength(text.substr(i));
        // A two-byte sequence decodes to at least 0x80, so values below 0xA0 are exactly the C1
        // controls.
        const bool control = length == 1 ? (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f)
                                         : length == 2 && decode(text.substr(i), 2) < 0xA0;
        if (length == 0 || control) {
            // An invalid byte is escaped on its own and scanning resumes at the very next byte,
            // because a bad lead says nothing about how long the sequence should be.
            length = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < length; ++k) {
                // Four characters of \xNN plus the terminating null.
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[i + k]));
                out += escape;
            }
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

int displayWidth(std::string_view text)
{
    int width = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = utf8SequenceLength(text.substr(i));
        // A stray byte advances one byte and counts one column, matching the one escape
        // terminalText would make of it.
        if (length == 0) {
            ++width;
            ++i;
            continue;
        }
        const char32_t c = decode(text.substr(i), length);
        // Combining marks and zero-width joiners take no column.
        if (!((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F)))
            width += isWide(c) ? 2 : 1;
        i += length;
    }
    return width;
}

std::string padRight(std::string_view text, int width)
{
    std::string out(text);
    const int w = displayWidth(text);
    // Text already at or past width comes back unchanged and is never cut.
    if (w < width)
        out.append(std::size_t(width - w), ' ');
    return out;
}

std::string padLeft(std::string_view text, int width)
{
    const int w = displayWidth(text);
    std::string out = w < width ? std::string(std::size_t(width - w), ' ') : std::string();
    out += text;
    return out;
}

}  // namespace pw
