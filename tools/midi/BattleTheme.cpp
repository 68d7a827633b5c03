/*
 * Builds the battle theme as the bytes of a MIDI file. A Composer holds a conductor track and one
 * track per part. composeBattleTheme goes through the sections in bar order, giving each a lead
 * phrase through lead() or doubled() and a chord line through band(), which writes bass, guitar,
 * optional strings and drums for every chord. Phrases and chord names are text parsed while
 * composing, so a phrase whose bars do not add up throws instead of yielding a shifted file.
 * finish() closes every track at the theme's last bar and encodes them, so it comes after all
 * parts.
 */
#include "BattleTheme.h"

#include "MidiWriter.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pw::midi {

namespace {

constexpr std::uint32_t kEighth = kThemeTicksPerQuarter / 2;
constexpr std::uint32_t kSixteenth = kThemeTicksPerQuarter / 4;
constexpr std::uint32_t kBar = 4 * kThemeTicksPerQuarter;

// Channel 9 is General MIDI's percussion channel, so kDrums plays drum keys, not pitches.
enum Channel { kLead = 0, kBass = 1, kGuitar = 2, kStrings = 3, kBrass = 4, kDrums = 9 };

// General MIDI programs (numbered from 0) and drum keys.
enum Program { kSawLead = 81, kBrassSection = 61, kOverdrivenGuitar = 29, kStringEnsemble = 48, kSynthBass = 38 };
enum Drum { kKick = 36, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kRide = 51,
            kLowTom = 45, kMidTom = 47, kHighTom = 50 };

// "A", "G#", "Bb" -> pitch class (C = 0).
int pitchClass(std::string_view name, std::size_t& used)
{
    // Indexed by letter from 'A'; only the first character is checked, so lowercase or other
    // letters throw.
    static const int natural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("bad note name");
    int pc = natural[name[0] - 'A'];
    used = 1;
    if (name.size() > 1 && name[1] == '#') { ++pc; used = 2; }
    else if (name.size() > 1 && name[1] == 'b') { --pc; used = 2; }
    // The wrap keeps flats and sharps across C in range: "Cb" gives 0-1 = -1, and (-1+12)%12 = 11;
    // "B#" gives 12, which wraps to 0.
    return (pc + 12) % 12;
}

// "G#4" -> 68 (middle C is C4 = 60).
int pitch(std::string_view name)
{
    std::size_t used = 0;
    const int pc = pitchClass(name, used);
    const int octave = std::stoi(std::string(name.substr(used)));
    // Octave numbering puts C4 at 60: "G#4" gives pitch class 8, so 12*(4+1)+8 = 68, and "A1"
    // gives 12*2+9 = 33.
    return 12 * (octave + 1) + pc;
}

struct Chord {
    int root;  // pitch class
    bool minor;
};

Chord chord(std::string_view name)
{
    std::size_t used = 0;
    const int root = pitchClass(name, used);
    // Only a suffix of exactly "m" makes a minor chord: "Am" is root 9 minor, while "E" or any
    // other suffix counts as major.
    return {root, name.substr(used) == "m"};
}

// The lowest key of pitch class pc at or above floor.
int above(int floor, int pc) { return floor + ((pc - floor) % 12 + 12) % 12; }

// firstBar is absolute; band() gives each following chord the next bar.
struct Section {
    int firstBar;
    const char* chords;  // one chord a bar, blank-separated
};

class Composer {
public:
    Composer()
    {
        conductor_.name("F_Wind");
        conductor_.timeSignature(0, 4, 2);
        conductor_.tempo(0, kThemeMicrosecondsPerQuarter);
        setUp(lead_, "Lead", kLead, kSawLead, 110, 64, 40);
        setUp(brass_, "Brass", kBrass, kBrassSection, 88, 84, 40);
        setUp(guitar_, "Guitar", kGuitar, kOverdrivenGuitar, 78, 40, 25);
        setUp(strings_, "Strings", kStrings, kStringEnsemble, 72, 90, 60);
        setUp(bass_, "Bass", kBass, kSynthBass, 108, 64, 10);
        setUp(drums_, "Drums", kDrums, 0, 115, 64, 25);
    }

    // A phrase of "note/eighths" tokens ("r" rests); "|" marks a bar line and
    // must fall on one.
    void melody(Track& track, int channel, int firstBar, std::string_view phrase, int velocity, int transpose)
    {
        // Tokens are blank-separated, so "|" must stand apart from the notes.
        std::istringstream in{std::string(phrase)};
        std::string token;
        std::uint32_t at = firstBar * kBar;
        while (in >> token) {
            if (token == "|") {
                // A "|" off a bar boundary means the lengths before it are wrong, so the phrase is
                // rejected instead of drifting against the band.
                if (at % kBar != 0) throw std::logic_error("phrase bar does not add up: " + std::string(phrase));
                continue;
            }
            const auto slash = token.find('/');
            // Lengths are in eighths: "D5/6" lasts six eighths, three quarters of a bar.
            const std::uint32_t length = std::stoi(token.substr(slash + 1)) * kEighth;
            const std::string name = token.substr(0, slash);
            if (name != "r") {
                // The downbeat gets +8 and the other quarter beats +3, so a lead note at velocity
                // 100 sounds at 108 on beat one, 103 on beats two to four, and 100 off the beat.
                const int accent = at % kBar == 0 ? 8 : (at % kThemeTicksPerQuarter == 0 ? 3 : 0);
                // Each note is cut 20 ticks short of its slot, leaving a gap before the next one
                // so repeated pitches sound separately; rests only advance the time.
                track.note(at, length - 20, channel, pitch(name) + transpose, velocity + accent);
            }
            at += length;
        }
        if (at % kBar != 0) throw std::logic_error("phrase does not end on a bar line");
    }

    void lead(int firstBar, std::string_view phrase) { melody(lead_, kLead, firstBar, phrase, 100, 0); }
    void doubled(int firstBar, std::string_view phrase)
    {
        lead(firstBar, phrase);
        // The brass plays the same phrase an octave lower and softer, under the lead.
        melody(brass_, kBrass, firstBar, phrase, 84, -12);
    }

    enum class Feel { Chug, Drive, HalfTime, Intro };

    void band(const Section& section, Feel feel, bool withStrings, int fillBars = 1)
    {
        std::istringstream in(section.chords);
        std::string name;
        int bar = section.firstBar;
        // The first pass only counts the chords, so that the loop below can tell which bars are
        // the last fillBars.
        int count = 0;
        while (in >> name) ++count;
        // clear() drops the fail state the counting loop ended in; without it seekg and every
        // later read would do nothing, and no bar would be written.
        in.clear();
        in.seekg(0);
        for (int i = 0; in >> name; ++i, ++bar) {
            const Chord c = chord(name);
            // With the default fillBars of 1, only a section's last chord gets the drum fill.
            const bool fill = i >= count - fillBars;
            bassBar(bar, c, feel);
            guitarBar(bar, c, feel);
            if (withStrings) stringsBar(bar, c, feel == Feel::HalfTime ? 86 : 66);
            drumBar(bar, feel, i == 0, fill);
        }
    }

    std::vector<std::uint8_t> finish()
    {
        const std::uint32_t end = kThemeBars * kBar;
        // The tracks are copied into the vector, conductor first, so endAt closes the copies and
        // the Composer's own tracks stay unchanged.
        std::vector<Track> tracks{conductor_, lead_, brass_, guitar_, strings_, bass_, drums_};
        for (Track& t : tracks) t.endAt(end);
        return encodeFile(1, kThemeTicksPerQuarter, tracks);
    }

private:
    static void setUp(Track& t, const char* name, int channel, int program, int volume, int pan, int reverb)
    {
        t.name(name);
        // Drums skip the program change because channel 9 picks its kit by key; volume, pan and
        // reverb are General MIDI controllers 7, 10 and 91, with pan 64 in the middle.
        if (channel != kDrums) t.program(0, channel, program);
        t.control(0, channel, 7, volume);
        t.control(0, channel, 10, pan);
        t.control(0, channel, 91, reverb);
    }

    void bassBar(int bar, Chord c, Feel feel)
    {
        // above(33, root) keeps the bass between A1 (33) and G#2 (44), whatever the chord.
        const int root = above(33, c.root);  // A1 .. G#2
        const std::uint32_t start = bar * kBar;
        if (feel == Feel::HalfTime) {
            // Half time walks the bass in quarters over root, fifth, octave and fifth.
            static const int walk[4] = {0, 7, 12, 7};
            for (int q = 0; q < 4; ++q)
                bass_.note(start + q * kThemeTicksPerQuarter, kThemeTicksPerQuarter - 60, kBass, root + walk[q], q == 0 ? 104 : 92);
            return;
        }
        // Driving eighths: root with octave jumps on the third and seventh eighths and the fifth
        // at the end; the intro plays the root alone.
        static const int drive[8] = {0, 0, 12, 0, 0, 0, 12, 7};
        for (int e = 0; e < 8; ++e) {
            const int offset = feel == Feel::Intro ? 0 : drive[e];
            bass_.note(start + e * kEighth, kEighth - 40, kBass, root + offset, e == 0 ? 112 : (e % 2 ? 90 : 100));
        }
    }

    void guitarBar(int bar, Chord c, Feel feel)
    {
        const int root = above(45, c.root);  // A2 .. G#3
        const std::uint32_t start = bar * kBar;
        // A power chord of root, fifth and octave, with no third, so it fits major and minor
        // chords alike.
        auto power = [&](std::uint32_t at, std::uint32_t length, int velocity) {
            for (int interval : {0, 7, 12}) guitar_.note(at, length, kGuitar, root + interval, velocity);
        };
        switch (feel) {
        case Feel::Intro:
            for (int e = 0; e < 8; ++e) power(start + e * kEighth, kEighth / 2, e % 2 ? 70 : 84);
            break;
        case Feel::Chug:
        case Feel::Drive:
            // Chug and Drive split the bar 3+3+2 eighths, each stab cut 30 ticks short.
            power(start, 3 * kEighth - 30, 92);
            power(start + 3 * kEighth, 3 * kEighth - 30, 86);
            power(start + 6 * kEighth, 2 * kEighth - 30, 88);
            break;
        case Feel::HalfTime:
            power(start, kBar - 40, 76);
            break;
        }
    }

    void stringsBar(int bar, Chord c, int velocity)
    {
        const int root = above(57, c.root);  // A3 .. G#4
        // The triad's third follows the chord: 3 semitones for minor, 4 for major; above(57)
        // starts it between A3 and G#4.
        for (int interval : {0, c.minor ? 3 : 4, 7})
            strings_.note(bar * kBar, kBar - 30, kStrings, root + interval, velocity);
    }

    // Every drum hit lasts half a sixteenth; drums sound by their strike, not their length.
    void hit(std::uint32_t at, int key, int velocity) { drums_.note(at, kSixteenth / 2, kDrums, key, velocity); }

    void drumBar(int bar, Feel feel, bool sectionStart, bool fill)
    {
        const std::uint32_t start = bar * kBar;
        // A fill bar plays its groove only for the first half (sixteenths 0-7); the fill below
        // takes the second.
        const int lastSixteenth = fill ? 8 : 16;
        for (int s = 0; s < lastSixteenth; ++s) {
            const std::uint32_t at = start + s * kSixteenth;
            // The crash opening a section takes the place of that sixteenth's hat or ride.
            const bool crash = sectionStart && s == 0;
            if (crash) hit(at, kCrash, 118);
            switch (feel) {
            case Feel::HalfTime:
                if (s % 4 == 0 && !crash) hit(at, kRide, s == 0 ? 92 : 76);
                if (s == 0 || s == 10) hit(at, kKick, 108);
                if (s == 8) hit(at, kSnare, 112);
                break;
            case Feel::Intro:
                if (s % 2 == 0 && !crash) hit(at, kClosedHat, s % 4 == 0 ? 88 : 64);
                if (s % 4 == 0) hit(at, kKick, 110);
                break;
            case Feel::Chug:
            case Feel::Drive:
                if (s % 2 == 0 && !crash) {
                    // The last eighth (sixteenth 14) of every odd bar opens the hi-hat.
                    const bool open = s == 14 && bar % 2 == 1;
                    hit(at, open ? kOpenHat : kClosedHat, s % 4 == 0 ? 92 : 68);
                }
                // Kicks on sixteenths 0, 6 and 8, and Drive adds 14; the downbeat kick is loudest.
                if (s == 0 || s == 6 || s == 8 || (feel == Feel::Drive && s == 14)) hit(at, kKick, s == 0 ? 116 : 104);
                if (s == 4 || s == 12) hit(at, kSnare, 112);
                if (feel == Feel::Drive && s == 15) hit(at, kSnare, 58);  // ghost note
                break;
            }
        }
        if (!fill) return;
        // The second half of the bar rolls into the next section.
        static const int fillKeys[8] = {kSnare, kSnare, kSnare, kSnare, kHighTom, kHighTom, kMidTom, kLowTom};
        for (int s = 0; s < 8; ++s) {
            const std::uint32_t at = start + (8 + s) * kSixteenth;
            hit(at, fillKeys[s], 82 + 4 * s);
            if (s % 4 == 0) hit(at, kKick, 104);
        }
    }

    // All tracks use the channels given in the constructor; melody() and the bar writers must be
    // passed the matching channel.
    Track conductor_, lead_, brass_, guitar_, strings_, bass_, drums_;
};

// The tune, one "|" per bar line; numbers are lengths in eighths.
constexpr std::string_view kIntroPickup = "r/8 | r/8 | r/8 | r/4 E4/1 G#4/1 B4/1 D5/1 |";
// Seven bars; kVerseAsk or kVerseAnswer adds the eighth, matching the eight chords of
// kVerseAskChords or kVerseAnswerChords.
constexpr std::string_view kVerseHead =
    "A4/1 A4/1 C5/1 E5/2 D5/1 C5/1 D5/1 | F5/3 E5/1 D5/2 C5/2 | E5/1 G5/2 E5/1 C5/2 D5/1 E5/1 | D5/6 B4/2 |"
    " A4/1 A4/1 C5/1 E5/2 A5/2 G5/1 | F5/2 E5/1 F5/1 A5/2 F5/2 | E5/2 D5/1 C5/1 B4/2 G#4/2 |";
constexpr std::string_view kVerseAsk = " E4/2 G#4/2 B4/2 D5/2 |";
constexpr std::string_view kVerseAnswer = " A4/6 r/2 |";
constexpr std::string_view kRise =
    "C5/2 F5/2 A5/3 G5/1 | G5/2 D5/2 B4/2 D5/2 | E5/3 G5/1 B5/2 A5/1 G5/1 | A5/6 E5/2 |"
    " F5/2 A5/2 D6/3 C6/1 | B5/2 G5/2 D5/2 B5/2 | C6/3 B5/1 G5/2 E5/2 | G#5/2 B5/2 E6/2 D6/1 B5/1 |";
constexpr std::string_view kBridge =
    "D5/4 F5/4 | E5/4 C5/4 | D5/2 F5/2 A5/4 | G#5/8 |"
    " F5/4 A5/4 | E5/4 C5/4 | D5/2 F5/2 Bb5/4 | B5/2 G#5/2 E5/2 B4/2 |";
constexpr std::string_view kTurnaround =
    "A5/2 E5/2 C5/2 E5/2 | F5/2 C5/2 A4/2 C5/2 | G5/2 D5/2 B4/2 D5/2 | E5/2 D5/2 B4/2 G#4/2 |";

// The ask ends on E, open; the answer's last chord returns to Am.
constexpr const char* kVerseAskChords = "Am F C G Am F E E";
constexpr const char* kVerseAnswerChords = "Am F C G Am F E Am";
constexpr const char* kRiseChords = "F G Em Am Dm G C E";

}  // namespace

std::vector<std::uint8_t> composeBattleTheme()
{
    // Each section below writes its lead phrase and band over the same bars; nothing checks that
    // their bar counts agree.
    Composer c;
    const std::string ask = std::string(kVerseHead) + std::string(kVerseAsk);
    const std::string answer = std::string(kVerseHead) + std::string(kVerseAnswer);

    // Bars 0-3: the band comes in over A minor, the lead picks up on E.
    c.lead(0, kIntroPickup);
    // The intro pickup rests three bars and a half, then climbs E, G#, B, D over the E chord of
    // bar 3.
    c.band({0, "Am Am Am E"}, Composer::Feel::Intro, false);
    // Bars 4-19: the verse, asked and answered.
    c.lead(4, ask);
    c.band({4, kVerseAskChords}, Composer::Feel::Chug, false);
    c.lead(12, answer);
    c.band({12, kVerseAnswerChords}, Composer::Feel::Chug, false);
    // Bars 20-35: the rise, the second time with brass and strings.
    c.lead(20, kRise);
    c.band({20, kRiseChords}, Composer::Feel::Drive, false);
    c.doubled(28, kRise);
    c.band({28, kRiseChords}, Composer::Feel::Drive, true);
    // Bars 36-43: the half-time bridge.
    c.lead(36, kBridge);
    c.band({36, "Dm Am Dm E Dm Am Bb E"}, Composer::Feel::HalfTime, true);
    // Bars 44-59: the verse again, full band.
    c.doubled(44, ask);
    c.band({44, kVerseAskChords}, Composer::Feel::Drive, true);
    c.doubled(52, answer);
    c.band({52, kVerseAnswerChords}, Composer::Feel::Drive, true);
    // Bars 60-63: the turnaround that lands back on bar 0.
    c.doubled(60, kTurnaround);
    c.band({60, "Am F G E"}, Composer::Feel::Drive, true);
    // The turnaround ends on E at bar 63, leading back to bar 0's A minor when the theme loops.
    return c.finish();
}

}  // namespace pw::midi
