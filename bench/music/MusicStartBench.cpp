// How long the start button's PlayBGM and a hit's beep keep the user
// interface thread busy (stop, close, open F_Wind.mid, play; hand the bell to
// its thread), and how much processor time the music takes while it plays.
// Run from the build folder, where F_Wind.mid lies beside the programs:
//   build/music_bench
// The rows that play to the speakers need a sound server or an ALSA device
// (tools/e2e/audio_check.sh shows how to start a private server).
#include "AppFolder.h"
#include "DesktopBell.h"
#include "MciCommandLayer.h"
#include "Module_PlayBGM.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string musicFile() { return pw::AppFolder() + "F_Wind.mid"; }

pw::MciLayerOptions offline(bool loadInBackground = true)
{
    pw::MciLayerOptions o;
    o.backend = pw::music::AudioBackend::Offline;
    o.loadInBackground = loadInBackground;
    return o;
}

// A command layer of the benchmark's own, and the sender through which
// PlayBGM talks to it.
struct RoutedLayer {
    pw::MciCommandLayer layer;
    const pw::MciSender send = [this](const std::string& c, char* r, int n) { return layer.send(c, r, n); };
    explicit RoutedLayer(const pw::MciLayerOptions& options) : layer(options) {}
};

// Everything but the audio output: the synthesizer renders nowhere.
void BM_PlayBGM_Offline(benchmark::State& state)
{
    RoutedLayer routed(offline());
    pw::MciCommandLayer& layer = routed.layer;
    const std::string path = musicFile();
    std::vector<float> left, right;
    for (auto _ : state) {
        pw::PlayBGM(path, routed.send);
        state.PauseTiming();
        // Let the sound font finish loading, then close, outside the timing.
        const bool open = layer.renderOffline("midifile", 64, left, right) == 0;
        pw::PlayBGM("", routed.send);
        state.ResumeTiming();
        if (!open) {
            state.SkipWithError("F_Wind.mid did not open");
            break;
        }
    }
}
BENCHMARK(BM_PlayBGM_Offline)->Unit(benchmark::kMillisecond);

// The same with the sound font read before "open" returns: what the start
// button would wait for without the loading thread.
void BM_PlayBGM_OfflineFontInForeground(benchmark::State& state)
{
    RoutedLayer routed(offline(false));
    pw::MciCommandLayer& layer = routed.layer;
    const std::string path = musicFile();
    for (auto _ : state) {
        pw::PlayBGM(path, routed.send);
        state.PauseTiming();
        const bool open = layer.openCount() == 1;
        pw::PlayBGM("", routed.send);
        state.ResumeTiming();
        if (!open) {
            state.SkipWithError("F_Wind.mid did not open");
            break;
        }
    }
}
BENCHMARK(BM_PlayBGM_OfflineFontInForeground)->Unit(benchmark::kMillisecond);

// Closing a piece that is playing: PlayBGM("") when the battle window closes.
void BM_StopBGM_Offline(benchmark::State& state)
{
    RoutedLayer routed(offline());
    pw::MciCommandLayer& layer = routed.layer;
    const std::string path = musicFile();
    std::vector<float> left, right;
    for (auto _ : state) {
        state.PauseTiming();
        pw::PlayBGM(path, routed.send);
        layer.renderOffline("midifile", 4410, left, right);
        state.ResumeTiming();
        pw::PlayBGM("", routed.send);
    }
}
BENCHMARK(BM_StopBGM_Offline)->Unit(benchmark::kMillisecond);

// The real thing, to the sound server or ALSA's default device: what the
// start button costs (the close of the previous piece is not timed).
void BM_PlayBGM_AudioDevice(benchmark::State& state)
{
    const std::string path = musicFile();
    for (auto _ : state) {
        pw::PlayBGM(path);
        state.PauseTiming();
        char reply[16] = "";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the set-up on its thread
        pw::mciSendString("status midifile mode", reply, sizeof reply);
        pw::PlayBGM("");
        state.ResumeTiming();
        if (std::string(reply) != "playing") {
            state.SkipWithError("no audio output (or no sound font): the game runs silent");
            break;
        }
    }
}
BENCHMARK(BM_PlayBGM_AudioDevice)->Unit(benchmark::kMillisecond)->Iterations(20);

// A machine without sound: how long the open takes to give up.
void BM_PlayBGM_NoAudioDevice(benchmark::State& state)
{
    pw::MciLayerOptions o;
    o.audioDriver = "alsa";
    o.audioDevice = "pw_no_such_device";
    RoutedLayer routed(o);
    const std::string path = musicFile();
    for (auto _ : state) pw::PlayBGM(path, routed.send);
}
BENCHMARK(BM_PlayBGM_NoAudioDevice)->Unit(benchmark::kMillisecond)->Iterations(50);

// A hit's beep as the window thread sees it: the desktop's bell is handed to
// its own thread. The first row includes starting that thread.
void BM_Beep(benchmark::State& state)
{
    pw::music::DesktopBell bell({}, [] {});
    bell.ring();
    bell.waitUntilIdle();
    for (auto _ : state) {
        bell.ring();
        state.PauseTiming();
        bell.waitUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Beep)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_FirstBeep(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto bell = std::make_unique<pw::music::DesktopBell>(pw::music::DesktopBell::Options{}, [] {});
        state.ResumeTiming();
        bell->ring();
        state.PauseTiming();
        bell.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstBeep)->Unit(benchmark::kMillisecond)->Iterations(20);

// The processor time of the whole process while F_Wind.mid plays to the
// speakers for five seconds, in per cent of one core: with FluidSynth's own
// audio periods (16 of 64 frames) and with the game's (4 of 2048).
void BM_MusicCpu(benchmark::State& state)
{
    pw::MciLayerOptions o;
    o.periodFrames = static_cast<int>(state.range(0));
    o.periods = static_cast<int>(state.range(1));
    RoutedLayer routed(o);
    const std::string path = musicFile();
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec + t.tv_nsec / 1e9;
    };
    double percent = 0;
    for (auto _ : state) {
        pw::PlayBGM(path, routed.send);
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the set-up and the first notes
        char reply[16] = "";
        if (routed.layer.send("status midifile mode", reply, sizeof reply) != 0 || std::string(reply) != "playing") {
            pw::PlayBGM("", routed.send);
            state.SkipWithError("no audio output (or no sound font): nothing plays");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        percent = 100.0 * (cpuSeconds() - cpuStart) / wall;
        pw::PlayBGM("", routed.send);
    }
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_MusicCpu)->Args({64, 16})->Args({2048, 4})->Unit(benchmark::kSecond)->Iterations(1);

// The one-second check while the piece plays.
void BM_BGM_Check(benchmark::State& state)
{
    RoutedLayer routed(offline());
    pw::PlayBGM(musicFile(), routed.send);
    for (auto _ : state) pw::BGM_Check_Timer(routed.send);
    pw::PlayBGM("", routed.send);
}
BENCHMARK(BM_BGM_Check)->Unit(benchmark::kMicrosecond);

}  // namespace
