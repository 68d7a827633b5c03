// Our match music: the committed file is what the composer writes, and it is
// a well-formed format 1 file with melody, bass and drums that loops cleanly.
#include "BattleTheme.h"
#include "MidiWriter.h"
#include "MusicTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace pw {
namespace {

// Reads the whole file as raw bytes; a missing file gives an empty vector, which then fails the
// comparison instead of throwing.
std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MidiWriter, VariableLengthQuantities)
{
    // Each byte carries 7 bits, and every byte but the last has its high bit set. For example
    // 0x2000 = 64 × 128 gives 0x80|0x40 = 0xC0 then 0x00, and 0x4000 = 1 × 128 × 128 gives 0x81
    // 0x80 0x00.
    const std::pair<std::uint32_t, std::vector<std::uint8_t>> cases[] = {
        {0x00, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& [value, bytes] : cases) {
        std::vector<std::uint8_t> out;
        midi::appendVarLen(out, value);
        EXPECT_EQ(bytes, out) << value;
    }
    std::vector<std::uint8_t> out;
    // 0x10000000 needs 29 bits, one more than four 7-bit bytes can hold, so it is refused.
    EXPECT_THROW(midi::appendVarLen(out, 0x10000000), std::out_of_range);
}

TEST(MidiWriter, ARepeatedNoteIsReleasedBeforeItStrikesAgain)
{
    midi::Track t;
    t.note(0, 240, 0, 60, 100);
    t.note(240, 240, 0, 60, 90);
    t.endAt(960);
    // The length field 23 counts the 4 + 5 + 4 + 5 + 5 event bytes. 240 = 1 × 128 + 112 encodes as
    // 0x81 0x70, and 480 = 3 × 128 + 96 encodes as 0x83 0x60. The note-offs carry velocity 64.
    const std::vector<std::uint8_t> expected{
        'M', 'T', 'r', 'k', 0, 0, 0, 23,
        0x00, 0x90, 60, 100,
        0x81, 0x70, 0x80, 60, 64,  // delta 240: the first note-off ...
        0x00, 0x90, 60, 90,        // ... then the second note-on
        0x81, 0x70, 0x80, 60, 64,
        0x83, 0x60, 0xFF, 0x2F, 0x00,  // delta 480 to the end of the track
    };
    EXPECT_EQ(expected, t.encode());
}

// A reader just big enough for our own files (no running status: our writer
// never uses it).
struct Note {
    // Absolute tick of the strike and of the release.
    std::uint32_t on, off;
    int channel, key;
};
// Summary of one track. end is the tick of its end-of-track event. unmatchedOffs counts releases
// with no strike before them, and stillSounding counts strikes never released.
struct TrackSummary {
    std::string name;
    std::uint32_t end = 0;
    std::set<int> channels;
    std::vector<Note> notes;
    int unmatchedOffs = 0;
    int stillSounding = 0;
    std::map<int, int> programs;  // channel -> program
    std::vector<std::uint32_t> tempos;
};

// Walks the header and then each MTrk chunk, turning delta times into absolute ticks. It fills
// format and division and returns one summary per track.
std::vector<TrackSummary> readTracks(const std::vector<std::uint8_t>& f, int& format, int& division)
{
    // Reads n big-endian bytes through at(), so reading past the end throws instead of reading
    // outside the buffer.
    auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | f.at(at + i);
        return v;
    };
    EXPECT_EQ(std::string("MThd"), std::string(f.begin(), f.begin() + 4));
    // After "MThd" and its 4-byte length, bytes 8–9 hold the format, 10–11 the track count and
    // 12–13 the ticks per quarter.
    format = static_cast<int>(be(8, 2));
    const std::uint32_t count = be(10, 2);
    division = static_cast<int>(be(12, 2));
    std::vector<TrackSummary> tracks;
    std::size_t at = 14;
    for (std::uint32_t t = 0; t < count; ++t) {
        EXPECT_EQ(std::string("MTrk"), std::string(f.begin() + at, f.begin() + at + 4));
        // A chunk ends 8 bytes (tag plus length) past its start, plus its length.
        const std::size_t end = at + 8 + be(at + 4, 4);
        at += 8;
        TrackSummary s;
        std::uint32_t now = 0;
        std::map<std::pair<int, int>, std::uint32_t> sounding;
        bool ended = false;
        while (at < end) {
            std::uint32_t delta = 0;
            std::uint8_t b;
            do {
                b = f.at(at++);
                delta = (delta << 7) | (b & 0x7F);
            } while (b & 0x80);
            now += delta;
            const std::uint8_t status = f.at(at++);
            EXPECT_FALSE(ended) << "events after the end of track " << t;
            if (status == 0xFF) {
                const std::uint8_t type = f.at(at++);
                // The length is read as a single byte, which only works for lengths below 128.
                const std::uint8_t length = f.at(at++);  // our meta events are short
                if (type == 0x03) s.name.assign(f.begin() + at, f.begin() + at + length);
                if (type == 0x51) s.tempos.push_back(be(at, 3));
                if (type == 0x2F) ended = true, s.end = now;
                at += length;
                continue;
            }
            // A byte without the high bit would be running status, which this reader cannot
            // follow.
            EXPECT_TRUE(status & 0x80) << "running status in track " << t;
            const int channel = status & 0x0F;
            s.channels.insert(channel);
            switch (status & 0xF0) {
            // Notes are keyed by channel and key. A note-on with velocity 0 counts here as a
            // strike, not a release.
            case 0x90: {
                const std::pair<int, int> k{channel, f.at(at)};
                EXPECT_EQ(0u, sounding.count(k)) << "note struck twice in track " << t;
                sounding[k] = now;
                at += 2;
                break;
            }
            case 0x80: {
                const auto it = sounding.find({channel, f.at(at)});
                if (it == sounding.end()) ++s.unmatchedOffs;
                else {
                    // Notes are stored in the order they are released, not the order they are
                    // struck.
                    s.notes.push_back({it->second, now, channel, f.at(at)});
                    sounding.erase(it);
                }
                at += 2;
                break;
            }
            // A controller change has two data bytes, which are skipped; a program change has one.
            case 0xB0: at += 2; break;
            case 0xC0: s.programs[channel] = f.at(at++); break;
            // Any other status stops parsing and returns only the tracks read so far.
            default: ADD_FAILURE() << "unexpected status " << int(status); return tracks;
            }
        }
        EXPECT_TRUE(ended) << "track " << t << " has no end";
        // The events must end exactly on the chunk's declared end.
        EXPECT_EQ(end, at);
        s.stillSounding = static_cast<int>(sounding.size());
        tracks.push_back(s);
    }
    EXPECT_EQ(f.size(), at) << "bytes after the last track";
    return tracks;
}

TEST(BattleTheme, TheCommittedAndPlacedFilesAreWhatTheComposerWrites)
{
    const std::vector<std::uint8_t> composed = midi::composeBattleTheme();
    // Composing twice must give the same bytes, so the committed file can be compared byte for
    // byte.
    EXPECT_EQ(composed, midi::composeBattleTheme());
    EXPECT_EQ(composed, readFile(testing::sourceMusicFile()))
        << "music/F_Wind.mid is stale: rebuild it with the compose-f-wind target";
    EXPECT_EQ(composed, readFile(std::string(PW_BUILD_DIR) + "/F_Wind.mid"));
}

TEST(BattleTheme, MelodyBassAndDrumsOverOneToTwoMinutesThatEndTogether)
{
    int format = 0, division = 0;
    const std::vector<TrackSummary> tracks = readTracks(midi::composeBattleTheme(), format, division);
    EXPECT_EQ(1, format);
    ASSERT_EQ(midi::kThemeTicksPerQuarter, division);
    // A conductor track plus six others.
    ASSERT_EQ(7u, tracks.size());

    // One tempo in the conductor track sets the length.
    ASSERT_EQ(std::vector<std::uint32_t>{midi::kThemeMicrosecondsPerQuarter}, tracks[0].tempos);
    EXPECT_TRUE(tracks[0].notes.empty());
    // Assumes four quarters to a bar. Seconds are quarters × microseconds per quarter / 1e6; for
    // example, 48 bars at 500000 µs would give 192 quarters, or 96 s.
    const std::uint32_t end = midi::kThemeBars * 4u * division;
    const double seconds = double(end) / division * midi::kThemeMicrosecondsPerQuarter / 1e6;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);

    std::map<std::string, const TrackSummary*> byName;
    for (const TrackSummary& t : tracks) {
        byName[t.name] = &t;
        // Every track ends on the last bar line with nothing left sounding,
        // so the restart from tick 0 joins without a hanging note.
        EXPECT_EQ(end, t.end) << t.name;
        EXPECT_EQ(0, t.stillSounding) << t.name;
        EXPECT_EQ(0, t.unmatchedOffs) << t.name;
        for (const Note& n : t.notes) EXPECT_LE(n.off, end) << t.name;
    }
    for (const char* part : {"Lead", "Bass", "Drums"}) {
        ASSERT_TRUE(byName.count(part)) << part;
        EXPECT_GT(byName[part]->notes.size(), 100u) << part;
    }
    // Drums on channel 10 and nothing else there; the others on melodic
    // channels with a General MIDI program each.
    EXPECT_EQ(std::set<int>{9}, byName["Drums"]->channels);
    for (const TrackSummary& t : tracks) {
        // Skips the drums and any track with no notes, such as the conductor track.
        if (t.name == "Drums" || t.notes.empty()) continue;
        ASSERT_EQ(1u, t.channels.size()) << t.name;
        const int channel = *t.channels.begin();
        EXPECT_NE(9, channel) << t.name;
        EXPECT_EQ(1u, t.programs.count(channel)) << t.name;
    }
    // The piece starts on its first beat and plays to its last bar.
    for (const char* part : {"Bass", "Drums"}) {
        // Because notes are stored by release order, the first stored note is the first one to
        // end; it must still start at tick 0.
        EXPECT_EQ(0u, byName[part]->notes.front().on) << part;
        std::uint32_t last = 0;
        for (const Note& n : byName[part]->notes) last = std::max(last, n.on);
        // The latest strike must fall within the last bar, at or after end minus one bar of ticks.
        EXPECT_GE(last, end - 4u * division) << part;
    }
}

}  // namespace
}  // namespace pw
