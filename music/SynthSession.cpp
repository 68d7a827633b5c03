#include "SynthSession.h"

#include "AudioOutput.h"

#include <fluidsynth.h>
#include <malloc.h>

#ifdef PW_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace pw::music {

namespace {

#ifdef PW_HAVE_ALSA
// ALSA prints its own complaints (no sound card, unknown device) straight to
// the terminal; the game runs silent without a word instead.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The player reads a file only once it plays, and then gives up on a broken
// one without a word; so the chunk layout is checked up front: a "MThd"
// header of format 0, 1 or 2 with at least one track, and every track chunk
// it announces complete within the file.
bool isCompleteMidiFile(const std::string& path)
{
    constexpr std::uintmax_t kLargest = 16u << 20;  // far beyond any game music
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size < 14 || size > kLargest) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()))) return false;

    auto be = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + i];
        return v;
    };
    if (std::memcmp(b.data(), "MThd", 4) != 0 || be(4, 4) < 6) return false;
    const std::uint32_t format = be(8, 2), tracks = be(10, 2), division = be(12, 2);
    if (format > 2 || tracks == 0 || division == 0) return false;
    std::size_t at = 8 + be(4, 4);
    for (std::uint32_t found = 0; found < tracks;) {
        if (at + 8 > b.size()) return false;
        const std::uint32_t length = be(at + 4, 4);
        const bool isTrack = std::memcmp(&b[at], "MTrk", 4) == 0;
        at += 8;
        if (length > b.size() - at) return false;
        at += length;
        if (isTrack) ++found;  // other chunk kinds are skipped
    }
    return true;
}

// Only complete SoundFont files ("RIFF", their size, "sfbk") go to the
// synthesizer: anything else would fall through to its other loaders, which
// complain on the terminal whatever its log is set to.
bool isSoundFontFile(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size < 12) return false;
    unsigned char head[12] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    const std::uintmax_t riffSize = head[4] | head[5] << 8 | head[6] << 16 | std::uintmax_t(head[7]) << 24;
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0 && riffSize + 8 == size;
}

}  // namespace

std::vector<std::string> defaultSoundFontPaths()
{
    return {
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/soundfonts/default.sf2",
        "/usr/share/soundfonts/FluidR3_GM.sf2",
        "/usr/share/sounds/sf3/default-GM.sf3",
    };
}

void quietAudioLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const char* wanted = std::getenv("PW_MUSIC_LOG");
        if (wanted && *wanted && std::strcmp(wanted, "0") != 0) return;
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
#ifdef PW_HAVE_ALSA
        snd_lib_error_set_handler(ignoreAlsaMessage);
#endif
    });
}

std::unique_ptr<SynthSession> SynthSession::open(const std::string& path, const SynthOptions& options,
                                                 OpenFailure& failure)
{
    quietAudioLibraries();
    failure = OpenFailure::None;
    if (!isRegularFile(path)) {
        failure = OpenFailure::FileNotFound;
        return nullptr;
    }
    if (!isCompleteMidiFile(path) || !fluid_is_midifile(path.c_str())) {
        failure = OpenFailure::NotMidiFile;
        return nullptr;
    }

    std::unique_ptr<SynthSession> s(new SynthSession);
    s->settings_ = new_fluid_settings();
    if (!s->settings_) {
        failure = OpenFailure::SynthFailure;
        return nullptr;
    }
    // Only the instruments a piece selects are read from the sound font, which
    // keeps reading a large General MIDI font to a few tens of milliseconds.
    fluid_settings_setint(s->settings_, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(s->settings_, "synth.sample-rate", options.sampleRate);
    fluid_settings_setint(s->settings_, "audio.period-size", options.periodFrames);
    fluid_settings_setint(s->settings_, "audio.periods", options.periods);
    s->bufferFrames_ = options.periodFrames * options.periods;
    s->offline_ = options.backend == AudioBackend::Offline;
    s->audioDriver_ = options.audioDriver;
    s->audioDevice_ = options.audioDevice;
    if (!s->offline_ && !options.audioDriver.empty()
        && fluid_settings_setstr(s->settings_, "audio.driver", options.audioDriver.c_str()) != FLUID_OK) {
        failure = OpenFailure::NoAudioDevice;
        return nullptr;
    }

    // The font's file is picked now, so a machine without one fails the open;
    // reading it takes tens of milliseconds and happens off this thread.
    for (const std::string& font : options.soundFontPaths)
        if (isSoundFontFile(font)) s->fontCandidates_.push_back(font);
    if (s->fontCandidates_.empty()) {
        failure = OpenFailure::NoSoundFont;
        return nullptr;
    }
    s->path_ = path;

    if (options.loadInBackground)
        s->loader_ = std::thread([session = s.get()] { session->setUp(); });
    else if (s->setUp(); s->font_ == Font::Failed) {
        failure = s->failure_;
        return nullptr;
    }
    return s;
}

SynthSession::~SynthSession()
{
    if (loader_.joinable()) loader_.join();
    // The audio thread goes next, so nothing renders what is being freed.
    if (driver_) delete_fluid_audio_driver(driver_);
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
    }
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
    // The synthesizer's tens of megabytes (sound font samples, voices) were
    // taken on the loader and audio threads, in malloc arenas of their own;
    // freed, they would stay with the process until it ends. Hand them back.
    malloc_trim(0);
}

bool SynthSession::openAudioOutput()
{
    if (audioDriver_.empty())
        fluid_settings_setstr(settings_, "audio.driver", fluidSynthDriver(chooseAudioOutput()));
    if (!audioDevice_.empty()) {
        char* driver = nullptr;
        if (fluid_settings_dupstr(settings_, "audio.driver", &driver) == FLUID_OK && driver) {
            const std::string key = std::string("audio.") + driver + ".device";
            fluid_free(driver);
            fluid_settings_setstr(settings_, key.c_str(), audioDevice_.c_str());
        }
    }
    // FluidSynth's PulseAudio driver asks the server for a buffer of one
    // period: it gets the whole buffer, or a busy machine would starve the
    // stream (the server then plays gaps of silence).
    if (fluid_settings_str_equal(settings_, "audio.driver", "pulseaudio"))
        fluid_settings_setint(settings_, "audio.period-size", bufferFrames_);
    driver_ = new_fluid_audio_driver(settings_, synth_);
    return driver_ != nullptr;
}

// Building the synthesizer (its voices, reverb and chorus) takes some
// milliseconds, asking the sound server and opening the audio output some
// more: all of it happens here, on the loader thread when there is one.
void SynthSession::setUp()
{
    OpenFailure failed = OpenFailure::None;
    synth_ = new_fluid_synth(settings_);
    player_ = synth_ ? new_fluid_player(synth_) : nullptr;
    if (!player_)
        failed = OpenFailure::SynthFailure;
    else if (fluid_player_add(player_, path_.c_str()) != FLUID_OK)
        failed = OpenFailure::NotMidiFile;
    else if (!offline_ && !openAudioOutput())
        failed = OpenFailure::NoAudioDevice;
    if (failed != OpenFailure::None) {
        std::lock_guard lock(mutex_);
        failure_ = failed;
        font_ = Font::Failed;
        pendingPlay_ = false;
        fontSettled_.notify_all();
        return;
    }
    loadSoundFont();
}

void SynthSession::loadSoundFont()
{
    bool loaded = false;
    for (const std::string& font : fontCandidates_) {
        if (fluid_synth_sfload(synth_, font.c_str(), 1) != FLUID_FAILED) {
            loaded = true;
            break;
        }
    }
    std::lock_guard lock(mutex_);
    font_ = loaded ? Font::Ready : Font::Failed;
    if (!loaded) failure_ = OpenFailure::NoSoundFont;
    if (loaded && pendingPlay_) startFromTheTop();
    pendingPlay_ = false;
    fontSettled_.notify_all();
}

OpenFailure SynthSession::setUpFailure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void SynthSession::startFromTheTop()
{
    fluid_player_stop(player_);
    fluid_synth_all_sounds_off(synth_, -1);
    fluid_player_seek(player_, 0);
    fluid_player_play(player_);
    // The player takes the new position on its next tick, on the audio
    // thread; until then it still stands where it was (perhaps at the end).
    restartPending_ = true;
}

bool SynthSession::playFromStart()
{
    std::lock_guard lock(mutex_);
    switch (font_) {
    case Font::Loading:
        pendingPlay_ = true;  // starts as soon as the font is in
        return true;
    case Font::Failed:
        return false;
    case Font::Ready:
        break;
    }
    startFromTheTop();
    return fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void SynthSession::stop()
{
    std::lock_guard lock(mutex_);
    pendingPlay_ = false;
    if (font_ != Font::Ready) return;  // nothing has sounded yet
    fluid_player_stop(player_);
    fluid_synth_all_sounds_off(synth_, -1);
}

bool SynthSession::playing() const
{
    std::lock_guard lock(mutex_);
    if (font_ == Font::Loading) return pendingPlay_;
    if (font_ == Font::Failed || fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) return false;
    // Once the last event has been played the piece is over, although the
    // player goes on for a while to let the last notes and the reverberation
    // die away: the loop should start again now, not after that tail.
    // The length is known only once the player has read the file, which it
    // does on its first tick.
    const int position = fluid_player_get_current_tick(player_);
    const bool beforeTheEnd = position < fluid_player_get_total_ticks(player_);
    if (beforeTheEnd) restartPending_ = false;
    return restartPending_ || beforeTheEnd;
}

bool SynthSession::waitUntilLoaded()
{
    std::unique_lock lock(mutex_);
    fontSettled_.wait(lock, [this] { return font_ != Font::Loading; });
    return font_ == Font::Ready;
}

bool SynthSession::render(int frames, float* left, float* right)
{
    if (!offline_ || frames < 0 || !left || !right) return false;
    if (!waitUntilLoaded()) {
        // Nothing to synthesise with: silence.
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return true;
    }
    return fluid_synth_write_float(synth_, frames, left, 0, 1, right, 0, 1) == FLUID_OK;
}

}  // namespace pw::music
