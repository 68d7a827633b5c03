#pragma once
// Where the game's sound goes. On a desktop with a PulseAudio server (or
// PipeWire's PulseAudio service) the music and the beep are its clients;
// elsewhere both use ALSA's default device. The choice is made by asking the
// server, which takes some milliseconds: never on the window thread.

#include <string>

namespace pw::music {

enum class AudioOutput {
    SoundServer,  // a PulseAudio-protocol server answered
    AlsaDefault,  // ALSA's "default" device
};

// Connects to the sound server the environment names (PULSE_SERVER, or the
// session's runtime folder), or to server when it is not "", without ever
// starting one, and waits at most timeoutMs for it to answer.
AudioOutput chooseAudioOutput(const std::string& server = "", int timeoutMs = 1000);

// The names FluidSynth's "audio.driver" and libcanberra's drivers give each.
const char* fluidSynthDriver(AudioOutput output);
const char* canberraDriver(AudioOutput output);

}  // namespace pw::music
