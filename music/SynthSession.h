#pragma once
// One open piece of music: a FluidSynth synthesizer with a General MIDI sound
// font, a MIDI file player on it and, when it plays to the speakers, an audio
// driver that pulls the sound (and with it the player) along. The command
// layer keeps one session per alias.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fluidsynth/types.h>

namespace pw::music {

enum class AudioBackend {
    SystemDevice,  // FluidSynth's audio driver plays to the system's default output
    Offline,       // nothing plays; the owner pulls samples with render()
};

struct SynthOptions {
    AudioBackend backend = AudioBackend::SystemDevice;
    // Tried in order; the first that loads is used.
    std::vector<std::string> soundFontPaths;
    // FluidSynth's audio driver and device names. With no driver named the
    // sound server gets the music when one answers, otherwise ALSA's default
    // device does (see AudioOutput.h); "" as the device keeps the driver's.
    std::string audioDriver;
    std::string audioDevice;
    // Frames the audio driver asks the synthesizer for at a time, and how
    // many such periods its device buffer holds. Music needs no low latency:
    // periods of 2048 frames wake the audio thread about 22 times a second
    // instead of about 690 with FluidSynth's 64, and a buffer of 186 ms rides
    // out a busy machine where 93 ms still let the sound server play gaps.
    // (The PulseAudio driver has a single period: it gets periodFrames *
    // periods frames at a time.)
    int periodFrames = 2048;
    int periods = 4;
    double sampleRate = 44100.0;
    // Open the audio output and read the sound font on a thread of their own,
    // so that opening returns in a few milliseconds; a play asked for
    // meanwhile starts once both are ready. A failure of either then leaves
    // the piece open, stopped and silent.
    bool loadInBackground = true;
};

// Where Debian and other systems put a General MIDI sound font, the Debian
// default link first.
std::vector<std::string> defaultSoundFontPaths();

// Turns FluidSynth's log (and the ALSA library's messages under it) off for
// the whole process, unless the environment variable PW_MUSIC_LOG is set to
// anything but "" or "0". Safe to call more than once.
void quietAudioLibraries();

enum class OpenFailure { None, FileNotFound, NotMidiFile, NoSoundFont, NoAudioDevice, SynthFailure };

class SynthSession {
public:
    // Opens path ready to play from its beginning; on failure returns null and
    // says why in failure. Never throws for a bad file or a missing device.
    // Set up in the background, the audio output and the sound font fail
    // later, in setUpFailure().
    static std::unique_ptr<SynthSession> open(const std::string& path, const SynthOptions& options,
                                              OpenFailure& failure);
    ~SynthSession();
    SynthSession(const SynthSession&) = delete;
    SynthSession& operator=(const SynthSession&) = delete;

    // Starts the piece again from its first tick, whether it was playing,
    // stopped or had played to its end; while the sound font is still being
    // read, as soon as it is in. False when the background set-up failed.
    bool playFromStart();
    // Why the background set-up failed: NoAudioDevice, NoSoundFont or None.
    OpenFailure setUpFailure() const;
    // Stops the player and silences every voice at once.
    void stop();
    // True from a start until the player has played the piece's last event,
    // or was stopped (also while a start waits for the sound font). The
    // release of the last notes may still sound after that.
    bool playing() const;
    // Blocks until the audio output is open and the sound font has been read;
    // false when either failed.
    bool waitUntilLoaded();

    bool offline() const { return offline_; }
    // Offline sessions only: synthesises frames of stereo sound into left and
    // right (each at least frames long), moving the player on by as much.
    // Waits for the sound font first, so offline time starts with it loaded.
    bool render(int frames, float* left, float* right);

private:
    SynthSession() = default;
    bool openAudioOutput();
    void setUp();  // the synthesizer and player, the audio output, then the sound font
    void loadSoundFont();
    void startFromTheTop();  // with mutex_ held and the font in

    enum class Font { Loading, Ready, Failed };

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    bool offline_ = false;
    int bufferFrames_ = 0;
    std::string audioDriver_, audioDevice_;

    std::string path_;
    std::vector<std::string> fontCandidates_;
    std::thread loader_;
    mutable std::mutex mutex_;  // guards font_, pendingPlay_ and restartPending_, orders play and stop with the loader
    std::condition_variable fontSettled_;
    Font font_ = Font::Loading;
    OpenFailure failure_ = OpenFailure::None;
    bool pendingPlay_ = false;
    mutable bool restartPending_ = false;  // started from the top, the player not yet there
};

}  // namespace pw::music
