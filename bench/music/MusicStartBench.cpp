// How long the start button's PlayBGM keeps the user interface thread busy:
// stop, close, open F_Wind.mid (synthesizer, sound font, player) and play.
// Run from the build folder, where F_Wind.mid lies beside the programs:
//   build/music_bench
#include "AppFolder.h"
#include "MciCommandLayer.h"
#include "Module_PlayBGM.h"

#include <benchmark/benchmark.h>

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

// A command layer of the benchmark's own that PlayBGM talks to while it lives.
struct RoutedLayer {
    pw::MciCommandLayer layer;
    explicit RoutedLayer(const pw::MciLayerOptions& options) : layer(options)
    {
        pw::setMciSenderForTesting([this](const std::string& c, char* r, int n) { return layer.send(c, r, n); });
    }
    ~RoutedLayer() { pw::setMciSenderForTesting(nullptr); }
};

// Everything but the audio output: the synthesizer renders nowhere.
void BM_PlayBGM_Offline(benchmark::State& state)
{
    RoutedLayer routed(offline());
    pw::MciCommandLayer& layer = routed.layer;
    const std::string path = musicFile();
    std::vector<float> left, right;
    for (auto _ : state) {
        pw::PlayBGM(path);
        state.PauseTiming();
        // Let the sound font finish loading, then close, outside the timing.
        const bool open = layer.renderOffline("midifile", 64, left, right) == 0;
        pw::PlayBGM("");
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
        pw::PlayBGM(path);
        state.PauseTiming();
        const bool open = layer.openCount() == 1;
        pw::PlayBGM("");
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
        pw::PlayBGM(path);
        layer.renderOffline("midifile", 4410, left, right);
        state.ResumeTiming();
        pw::PlayBGM("");
    }
}
BENCHMARK(BM_StopBGM_Offline)->Unit(benchmark::kMillisecond);

// The real thing, with FluidSynth's audio driver on the default output.
void BM_PlayBGM_AudioDevice(benchmark::State& state)
{
    const std::string path = musicFile();
    for (auto _ : state) {
        pw::PlayBGM(path);
        if (pw::mciSendString("status midifile mode", nullptr, 0) == pw::mci::kAliasNotOpen) {
            state.SkipWithError("no audio device (or no sound font): the game runs silent");
            break;
        }
    }
    pw::PlayBGM("");
}
BENCHMARK(BM_PlayBGM_AudioDevice)->Unit(benchmark::kMillisecond);

// A machine without sound: how long the open takes to give up.
void BM_PlayBGM_NoAudioDevice(benchmark::State& state)
{
    pw::MciLayerOptions o;
    o.audioDriver = "alsa";
    o.audioDevice = "pw_no_such_device";
    RoutedLayer routed(o);
    const std::string path = musicFile();
    for (auto _ : state) pw::PlayBGM(path);
}
BENCHMARK(BM_PlayBGM_NoAudioDevice)->Unit(benchmark::kMillisecond);

// The one-second check while the piece plays.
void BM_BGM_Check(benchmark::State& state)
{
    RoutedLayer routed(offline());
    pw::PlayBGM(musicFile());
    for (auto _ : state) pw::BGM_Check_Timer();
    pw::PlayBGM("");
}
BENCHMARK(BM_BGM_Check)->Unit(benchmark::kMicrosecond);

}  // namespace
