#pragma once
// Writes JSON for scripts: one member or element a line, indented, with
// arrays of plain values kept on one line. Texts that are not valid UTF-8
// (a Linux file name may hold any bytes) keep each stray byte as the escape
// \udc80..\udcff, the way Python's "surrogateescape" reads file names, so a
// script can still get the exact bytes back.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    // compact: the container's elements go on one line.
    void beginObject(bool compact = false);
    void endObject();
    void beginArray(bool compact = false);
    void endArray();

    // The member name of the next value, object or array.
    JsonWriter& key(std::string_view name);

    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(std::int64_t number);
    void value(int number) { value(std::int64_t(number)); }
    void value(std::uint64_t number);
    void value(bool flag);
    // A fraction with at most the given number of decimals.
    void value(double number, int decimals);

    // Ends the document with a newline.
    void finish();

    static std::string quoted(std::string_view text);

private:
    struct Level {
        bool compact;
        int count;
    };
    void beforeValue();
    void open(char bracket, bool compact);
    void close(char bracket);

    std::ostream& out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

}  // namespace pw
