/*
 * Builds standard MIDI file bytes in memory. Each Track method turns one message into an event
 * that holds its tick, a same-tick order class and its insertion index. encode sorts these events,
 * writes each one after its delta time in variable-length form, closes with end-of-track and wraps
 * the result in an MTrk chunk. encodeFile puts the MThd header in front of the chunks, and
 * writeFile saves the bytes. Out-of-range input throws instead of producing bad bytes.
 */
#include "MidiWriter.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace pw::midi {

namespace {

// Data bytes must keep the top bit clear, or a reader would take them for a status byte.
std::uint8_t data7(int value)
{
    if (value < 0 || value > 127) throw std::out_of_range("MIDI data byte out of range");
    return static_cast<std::uint8_t>(value);
}

// kind fills the high nibble and channel the low one, so 0x90 on channel 3 gives 0x93.
std::uint8_t status(int kind, int channel)
{
    if (channel < 0 || channel > 15) throw std::out_of_range("MIDI channel out of range");
    return static_cast<std::uint8_t>(kind | channel);
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    // Most significant byte first, so 480 over 2 bytes gives 0x01 0xE0.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

void appendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Four 7-bit groups hold 28 bits, which is all the groups array has room for.
    if (value > 0x0FFFFFFF) throw std::out_of_range("variable-length value too large");
    std::uint8_t groups[4];
    int count = 0;
    // The do-while makes zero encode as one byte, 0x00.
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

void Track::add(std::uint32_t tick, int order, std::vector<std::uint8_t> bytes)
{
    // std::sort is not stable, so the insertion index keeps events with the same tick and order in
    // call order.
    events_.push_back({tick, order, static_cast<std::uint32_t>(events_.size()), std::move(bytes)});
}

void Track::name(const std::string& text)
{
    std::vector<std::uint8_t> bytes{0xFF, 0x03};
    appendVarLen(bytes, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    add(0, 1, std::move(bytes));
}

void Track::tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter)
{
    std::vector<std::uint8_t> bytes{0xFF, 0x51, 0x03};
    appendBigEndian(bytes, microsecondsPerQuarter, 3);
    add(tick, 1, std::move(bytes));
}

void Track::timeSignature(std::uint32_t tick, int numerator, int denominatorPower)
{
    // 24 clocks per metronome click, 8 thirty-seconds per quarter.
    add(tick, 1, {0xFF, 0x58, 0x04, data7(numerator), data7(denominatorPower), 24, 8});
}

void Track::program(std::uint32_t tick, int channel, int program)
{
    add(tick, 1, {status(0xC0, channel), data7(program)});
}

void Track::control(std::uint32_t tick, int channel, int controller, int value)
{
    add(tick, 1, {status(0xB0, channel), data7(controller), data7(value)});
}

void Track::note(std::uint32_t start, std::uint32_t length, int channel, int key, int velocity)
{
    // A zero velocity note-on would itself act as a note-off.
    if (length == 0 || velocity == 0) throw std::invalid_argument("a note needs a length and a velocity");
    add(start, 2, {status(0x90, channel), data7(key), data7(velocity)});
    // Order 0 puts this note-off ahead of any order-2 note-on on the same tick.
    add(start + length, 0, {status(0x80, channel), data7(key), 64});
}

std::vector<std::uint8_t> Track::encode() const
{
    // Sorting pointers leaves events_ untouched, so encode stays const and can run more than once.
    std::vector<const Event*> sorted;
    sorted.reserve(events_.size());
    for (const Event& e : events_) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](const Event* a, const Event* b) {
        if (a->tick != b->tick) return a->tick < b->tick;
        if (a->order != b->order) return a->order < b->order;
        return a->sequence < b->sequence;
    });

    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const Event* e : sorted) {
        appendVarLen(body, e->tick - now);
        now = e->tick;
        body.insert(body.end(), e->bytes.begin(), e->bytes.end());
    }
    // An end_ earlier than the last event clamps to a zero delta.
    appendVarLen(body, std::max(end_, now) - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> chunk{'M', 'T', 'r', 'k'};
    // The chunk length counts the body only, not the 8 bytes of tag and length.
    appendBigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

std::vector<std::uint8_t> encodeFile(int format, std::uint16_t ticksPerQuarter,
                                     const std::vector<Track>& tracks)
{
    if (format != 0 && format != 1) throw std::invalid_argument("only formats 0 and 1 are written");
    if (format == 0 && tracks.size() != 1) throw std::invalid_argument("format 0 holds one track");
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    appendBigEndian(out, static_cast<std::uint32_t>(format), 2);
    appendBigEndian(out, static_cast<std::uint32_t>(tracks.size()), 2);
    appendBigEndian(out, ticksPerQuarter, 2);
    for (const Track& t : tracks) {
        std::vector<std::uint8_t> chunk = t.encode();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // close flushes the buffer, so the stream state after it also reports write failures.
    return static_cast<bool>(file);
}

}  // namespace pw::midi
