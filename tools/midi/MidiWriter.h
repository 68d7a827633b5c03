#pragma once
// A small writer of standard MIDI files: tracks of timed events, encoded with
// delta times in the file's variable-length form. Used by the composer of the
// match music and by the music tests, which build short pieces of their own.

#include <cstdint>
#include <string>
#include <vector>

namespace pw::midi {

// Appends value (at most 0x0FFFFFFF) as a variable-length quantity.
void appendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value);

class Track {
public:
    void name(const std::string& text);
    void tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter);
    void timeSignature(std::uint32_t tick, int numerator, int denominatorPower);
    void program(std::uint32_t tick, int channel, int program);
    void control(std::uint32_t tick, int channel, int controller, int value);
    // A note from start for length ticks; its note-off lands before any
    // note-on on the same tick, so repeated notes never swallow each other.
    void note(std::uint32_t start, std::uint32_t length, int channel, int key, int velocity);
    // Where the end-of-track event goes (never before the last event).
    void endAt(std::uint32_t tick) { end_ = tick; }

    // The whole "MTrk" chunk.
    std::vector<std::uint8_t> encode() const;

private:
    struct Event {
        std::uint32_t tick;
        int order;  // same-tick order: note-offs, then meta and controls, then note-ons
        std::uint32_t sequence;
        std::vector<std::uint8_t> bytes;
    };
    void add(std::uint32_t tick, int order, std::vector<std::uint8_t> bytes);

    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

// A format 0 or 1 file: the "MThd" header followed by the tracks.
std::vector<std::uint8_t> encodeFile(int format, std::uint16_t ticksPerQuarter,
                                     const std::vector<Track>& tracks);

// Writes bytes to path; false when the file cannot be written completely.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace pw::midi
