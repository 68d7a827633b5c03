#pragma once
// The media-control command strings the game sends for its music, carried out
// by a MIDI synthesizer of our own (see SynthSession.h). Understood forms
// (keywords in any case, words separated by blanks):
//
//   open PATH type sequencer alias NAME     PATH may be in double quotes, and
//                                           must be when it holds blanks or
//                                           quotes; inside quotes "" stands
//                                           for one " of the path
//   play NAME from 0                        start from the first tick
//   stop NAME                               stop and silence
//   close NAME                              stop and free the synthesizer
//   status NAME mode                        reply "playing" or "stopped"
//
// Anything else is refused with an error number and changes nothing. Several
// names may be open at once, each with its own synthesizer.

#include "SynthSession.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pw {

// Results of a command: 0 or one of these error numbers.
namespace mci {
inline constexpr int kOk = 0;
inline constexpr int kBadWord = 259;            // a known command with a wrong, missing or extra word
inline constexpr int kUnknownCommand = 261;     // not one of the five commands
inline constexpr int kNoAudioDevice = 262;      // no audio output could be opened
inline constexpr int kAliasNotOpen = 263;       // no music is open under that name
inline constexpr int kNoSoundFont = 266;        // no General MIDI sound font could be loaded
inline constexpr int kReplyTooShort = 268;      // the reply was cut to fit the buffer
inline constexpr int kSynthFailure = 272;       // the synthesizer could not be set up
inline constexpr int kUnsupported = 274;        // a well-formed request we do not serve
inline constexpr int kFileNotFound = 275;       // no such file
inline constexpr int kAliasInUse = 289;         // the name is already open
inline constexpr int kNotMidiFile = 296;        // the file is not a standard MIDI file
}  // namespace mci

struct MciLayerOptions {
    music::AudioBackend backend = music::AudioBackend::SystemDevice;
    std::vector<std::string> soundFontPaths = music::defaultSoundFontPaths();
    std::string audioDriver;  // "" = the sound server if one answers, else ALSA's default
    std::string audioDevice;
    double sampleRate = 44100.0;
    int periodFrames = 2048;  // see SynthOptions
    int periods = 4;
    // See SynthOptions: "open" returns before the audio output is opened and
    // the sound font read. If either then fails the alias stays open,
    // "stopped" and silent, and "play" answers 262 (no audio output) or 272
    // (no sound font).
    bool loadInBackground = true;
};

class MciCommandLayer {
public:
    explicit MciCommandLayer(MciLayerOptions options = {});
    ~MciCommandLayer();

    // Carries out one command. reply (may be null) receives the reply text,
    // NUL-terminated and cut to replyLength - 1 characters; commands without
    // a reply write "" when there is room.
    int send(const std::string& command, char* reply, int replyLength);

    // Offline layers only: synthesises frames of stereo sound of the music open
    // under alias into left and right (resized to frames). Returns 0, 263 for
    // an unknown alias, or 274 when the layer plays to a device.
    int renderOffline(const std::string& alias, int frames, std::vector<float>& left, std::vector<float>& right);

    std::size_t openCount() const;

private:
    int open(const std::vector<std::string>& words, const std::vector<bool>& quoted);
    music::SynthSession* find(const std::string& alias);
    void retire(std::unique_ptr<music::SynthSession> session);

    MciLayerOptions options_;
    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<music::SynthSession>> open_;  // by lower-case alias
    std::vector<std::thread> retiring_;  // closed sessions being taken apart
};

// The game's process-wide layer, playing to the system's default output.
int mciSendString(const std::string& command, char* reply, int replyLength);

}  // namespace pw
