// Checks what the speakers got during tools/e2e/audio_check.sh:
//
//   audio_analysis short|full RECORDING MARKS EVENTS
//
// RECORDING: the null sink's monitor, 44100 Hz, 2 channels, signed 16-bit.
// MARKS: "name seconds" lines (wall clock) written by the script: record,
// calibrate, press, close. EVENTS: "seconds Event 'new' on sink-input #N"
// lines from pactl subscribe.
//
// The recording's time is tied to the wall clock by the calibration bell:
// its stream's creation and the first sound of the recording. The first
// stream after the press that lives on is the music; every other stream
// after the press is a beep, which must be heard: the bell's own waveform
// (from the calibration) is found in the mix by normalised correlation.
// Prints every figure, then "passed" or the checks that failed; exit 0 only
// when all hold.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFrame = 441;      // 10 ms
constexpr int kSilentLevel = 3;  // |sample| at most this is silence (the null sink is exact)
constexpr int kDecimate = 4;     // the bell is matched at 11025 Hz

struct Stream {
    int index = -1;
    double created = 0, removed = -1;  // wall clock
};

std::vector<int16_t> readRecording(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
}

// Sink inputs in the order they were created, with their lifetimes.
std::vector<Stream> readStreams(const std::string& path)
{
    std::vector<Stream> streams;
    std::map<int, size_t> byIndex;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        double when = 0;
        std::string event, kind, on, what;
        if (!(words >> when >> event >> kind >> on >> what) || what != "sink-input") continue;
        const size_t hash = line.find('#');
        if (hash == std::string::npos) continue;
        const int index = std::stoi(line.substr(hash + 1));
        if (kind == "'new'") {
            byIndex[index] = streams.size();
            streams.push_back({index, when, -1});
        } else if (kind == "'remove'" && byIndex.count(index)) {
            streams[byIndex[index]].removed = when;
        }
    }
    return streams;
}

std::map<std::string, double> readMarks(const std::string& path)
{
    std::map<std::string, double> marks;
    std::ifstream in(path);
    std::string name;
    double when;
    while (in >> name >> when) marks[name] = when;
    return marks;
}

struct Check {
    std::vector<std::string> failed;
    void require(bool ok, const std::string& what)
    {
        if (!ok) failed.push_back(what);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s short|full RECORDING MARKS EVENTS\n", argv[0]);
        return 2;
    }
    const bool full = std::string(argv[1]) == "full";
    const std::vector<int16_t> pcm = readRecording(argv[2]);
    std::map<std::string, double> marks = readMarks(argv[3]);
    const std::vector<Stream> streams = readStreams(argv[4]);
    for (const char* m : {"record", "calibrate", "press", "close"})
        if (!marks.count(m)) {
            std::fprintf(stderr, "mark '%s' missing\n", m);
            return 2;
        }

    const size_t frames = pcm.size() / 2;
    // Loudness per 10 ms: the largest sample of either channel.
    std::vector<int> peak(frames / kFrame);
    for (size_t f = 0; f < peak.size(); ++f)
        for (size_t i = f * kFrame * 2; i < (f + 1) * kFrame * 2; ++i) peak[f] = std::max(peak[f], std::abs(int(pcm[i])));
    auto sounding = [&](size_t f) { return f < peak.size() && peak[f] > kSilentLevel; };

    Check check;
    // The calibration bell: the first stream after the calibrate mark, and
    // the first sound of the recording.
    const Stream* calibration = nullptr;
    for (const Stream& s : streams)
        if (s.created >= marks["calibrate"] && s.created < marks["press"]) {
            calibration = &s;
            break;
        }
    size_t onset = 0;
    while (onset < peak.size() && !sounding(onset)) ++onset;
    if (!calibration || onset == peak.size()) {
        std::printf("the calibration bell was not recorded\n");
        return 1;
    }
    // Recording time (s) of a wall-clock time.
    const double shift = calibration->created - onset * 0.01;
    auto frameAt = [&](double wall) { return static_cast<long>(std::floor((wall - shift) * 100)); };
    size_t bellEnd = onset;
    for (size_t quiet = 0; bellEnd < peak.size() && quiet < 30; ++bellEnd) quiet = sounding(bellEnd) ? 0 : quiet + 1;
    bellEnd -= 30;
    const double recorded = frames / double(kRate);
    std::printf("recording: %.2f s; calibration bell %.2f s long\n", recorded, (bellEnd - onset) * 0.01);

    // The bell's waveform, mono at 11025 Hz.
    auto mono = [&](size_t from, size_t count) {
        std::vector<double> out(count, 0.0);
        for (size_t i = 0; i < count; ++i)
            for (int k = 0; k < kDecimate; ++k) {
                const size_t at = (from + i * kDecimate + k) * 2;
                if (at + 1 < pcm.size()) out[i] += pcm[at] + pcm[at + 1];
            }
        return out;
    };
    const size_t bellSamples = std::min<size_t>((bellEnd - onset) * kFrame / kDecimate, kRate / kDecimate / 2);
    const std::vector<double> bell = mono(onset * kFrame, bellSamples);
    double bellNorm = 0;
    for (double v : bell) bellNorm += v * v;
    bellNorm = std::sqrt(bellNorm);
    // The best normalised correlation of the bell with the recording for a
    // start between from and to (recording seconds), and where it lies.
    auto findBell = [&](double from, double to, double& at) {
        const long first = std::max(0L, long(from * kRate)), last = long(to * kRate);
        const std::vector<double> x = mono(first, (last - first) / kDecimate + bell.size());
        double best = 0;
        for (size_t lag = 0; lag + bell.size() <= x.size(); ++lag) {
            double dot = 0, energy = 0;
            for (size_t i = 0; i < bell.size(); ++i) {
                dot += bell[i] * x[lag + i];
                energy += x[lag + i] * x[lag + i];
            }
            const double c = energy > 0 ? dot / (bellNorm * std::sqrt(energy)) : 0;
            if (c > best) {
                best = c;
                at = (first + double(lag) * kDecimate) / kRate;
            }
        }
        return best;
    };

    const double press = marks["press"], close = marks["close"];
    // 1. Silence from after the calibration bell to the press.
    int loudestBefore = 0;
    for (long f = long(bellEnd) + 30; f < frameAt(press) && f < long(peak.size()); ++f)
        loudestBefore = std::max(loudestBefore, peak[f]);
    std::printf("before the start button: loudest sample %d of 32767\n", loudestBefore);
    check.require(loudestBefore <= kSilentLevel, "silence before the start button");

    // 2. The music: the first stream after the press, alive until the close.
    const Stream* music = nullptr;
    std::vector<const Stream*> beeps;
    for (const Stream& s : streams) {
        if (s.created < press) continue;
        if (!music && (s.removed < 0 || s.removed - s.created > 5))
            music = &s;
        else
            beeps.push_back(&s);
    }
    check.require(music != nullptr, "a music stream after the press");
    if (!music) {
        for (const std::string& f : check.failed) std::printf("FAILED: %s\n", f.c_str());
        return 1;
    }
    long musicStart = frameAt(press);
    while (musicStart < long(peak.size()) && !sounding(musicStart)) ++musicStart;
    // Bells sound too: the music is what sounds outside every beep's half second.
    std::printf("music: stream %.3f s after the press, first sound %.3f s after it\n", music->created - press,
                (musicStart - frameAt(press)) * 0.01);
    check.require(music->created - press < 1.0 && (musicStart - frameAt(press)) * 0.01 < 1.5,
                  "music within 1.5 s of the press");

    // 3. Every silence while the music plays, the loop included.
    const long closeFrame = frameAt(close);
    long longest = 0, longestAt = 0, run = 0, dropouts = 0;
    for (long f = musicStart; f < closeFrame && f < long(peak.size()); ++f) {
        if (sounding(f)) {
            if (run >= 2) ++dropouts;
            run = 0;
            continue;
        }
        if (++run > longest) {
            longest = run;
            longestAt = f - run + 1;
        }
    }
    const double playedFor = (closeFrame - musicStart) * 0.01;
    std::printf("music played %.1f s; longest silence %.2f s", playedFor, longest * 0.01);
    if (longest > 0) std::printf(" at %.1f s into it", (longestAt - musicStart) * 0.01);
    std::printf("; %ld silences of 20 ms or more\n", dropouts);
    check.require(longest * 0.01 < 1.5, "no silence of 1.5 s or more while the music plays");
    if (full) check.require(playedFor > 95, "the music played past its end (91 s) and looped");

    // 4. A bell for every beep stream.
    double worst = 1, latest = -1;
    for (const Stream* b : beeps) {
        const double expected = b->created - shift;
        double at = 0;
        const double c = findBell(expected - 0.2, expected + 0.5, at);
        worst = std::min(worst, c);
        latest = std::max(latest, at - expected);
        std::printf("  beep %.2f s after the press: bell matched %.2f, sounding %+.3f s from its stream\n",
                    b->created - press, c, at - expected);
    }
    // For comparison: the music alone, between the beeps.
    double control = 0;
    for (size_t i = 0; i + 1 < beeps.size(); ++i) {
        const double gapFrom = beeps[i]->created - shift + 0.8, gapTo = beeps[i + 1]->created - shift - 0.3;
        double at = 0;
        if (gapTo > gapFrom) control = std::max(control, findBell(gapFrom, std::min(gapTo, gapFrom + 1.0), at));
    }
    std::printf("beeps: %zu; weakest match %.2f, latest %.3f s after its stream; best match in the music "
                "between beeps %.2f\n",
                beeps.size(), beeps.empty() ? 0.0 : worst, latest, control);
    check.require(beeps.size() >= (full ? 10u : 2u), "a beep at each attack");
    check.require(beeps.empty() || (worst >= 0.5 && worst > control + 0.15), "every beep heard as the bell");
    check.require(latest < 0.25, "each bell sounds within 0.25 s of its beep");

    // 5. Silence within a second of the battle window closing.
    long lastSound = long(peak.size()) - 1;
    while (lastSound > 0 && !sounding(lastSound)) --lastSound;
    const double tail = (lastSound - closeFrame) * 0.01;
    const double after = (long(peak.size()) - closeFrame) * 0.01;
    std::printf("after the battle window closed: last sound %+.2f s, music stream gone %+.3f s, recorded %.1f s more\n",
                tail, music->removed < 0 ? 99.0 : music->removed - close, after);
    check.require(tail < 1.0 && music->removed >= 0 && music->removed - close < 1.0 && after > 1.5,
                  "silence within a second of the battle window closing");

    for (const std::string& f : check.failed) std::printf("FAILED: %s\n", f.c_str());
    if (check.failed.empty()) std::printf("passed\n");
    return check.failed.empty() ? 0 : 1;
}
