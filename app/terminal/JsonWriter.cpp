/*
 * Builds JSON text straight onto the stream as calls arrive. A stack of levels records, for each
 * open object or array, whether it is compact and how many items it holds. beforeValue uses the
 * top level to write the comma and indentation before every key, value or nested container.
 * Containers must be closed in the reverse order of opening, and finish ends the text with a
 * newline.
 */
#include "JsonWriter.h"

#include "TextWidth.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace pw {

std::string JsonWriter::quoted(std::string_view text)
{
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = utf8SequenceLength(text.substr(i));
        const auto byte = static_cast<unsigned char>(text[i]);
        char escape[8];
        if (length == 0) {  // a stray byte
            std::snprintf(escape, sizeof escape, "\\udc%02x", byte);
            out += escape;
            ++i;
            continue;
        }
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += char(byte);
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    out += '"';
    return out;
}

void JsonWriter::beforeValue()
{
    // key already wrote the separator and indent, so its value follows the colon directly.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty())
        return;
    Level& level = levels_.back();
    // The first item of a container gets no comma and each later one does; non-compact items then
    // start a new line indented two spaces per open level.
    if (level.count++ > 0)
        out_ << (level.compact ? ", " : ",");
    if (!level.compact)
        out_ << "\n" << std::string(2 * levels_.size(), ' ');
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    beforeValue();
    out_ << quoted(name) << ": ";
    afterKey_ = true;
    return *this;
}

void JsonWriter::open(char bracket, bool compact)
{
    beforeValue();
    out_ << bracket;
    // Inside a compact container everything stays on the line.
    const bool inCompact = !levels_.empty() && levels_.back().compact;
    levels_.push_back({compact || inCompact, 0});
}

void JsonWriter::close(char bracket)
{
    // Requires an open container. The closing bracket is indented to the parent's depth, and an
    // empty or compact container closes on the same line, e.g. {} or [1, 2].
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.compact && level.count > 0)
        out_ << "\n" << std::string(2 * levels_.size(), ' ');
    out_ << bracket;
}

void JsonWriter::beginObject(bool compact) { open('{', compact); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray(bool compact) { open('[', compact); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::value(std::string_view text)
{
    beforeValue();
    out_ << quoted(text);
}

void JsonWriter::value(std::int64_t number)
{
    beforeValue();
    out_ << number;
}

void JsonWriter::value(std::uint64_t number)
{
    beforeValue();
    out_ << number;
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    out_ << (flag ? "true" : "false");
}

void JsonWriter::value(double number, int decimals)
{
    beforeValue();
    if (!std::isfinite(number)) {
        out_ << "null";
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, number);
    std::string s = text;
    // Trailing zeros are trimmed only after a decimal point, e.g. 2.50 becomes 2.5 and 3.00
    // becomes 3, while 20 at 0 decimals stays 20; -0.001 at 2 decimals gives -0, which becomes 0.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    if (s == "-0")
        s.erase(0, 1);  // no negative zero
    out_ << s;
}

void JsonWriter::finish() { out_ << "\n"; }

}  // namespace pw
