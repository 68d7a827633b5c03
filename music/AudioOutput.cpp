/*
 * Decides where sound goes. It tries to connect a PulseAudio context without autospawning a
 * server, and reports SoundServer only if the context reaches READY before timeoutMs has passed;
 * otherwise it reports AlsaDefault. The wait drives a private main loop by hand, one prepare, poll
 * and dispatch round at a time. The two small mappers then turn the choice into FluidSynth's and
 * libcanberra's driver names.
 */
#include "AudioOutput.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <chrono>

namespace pw::music {

AudioOutput chooseAudioOutput(const std::string& server, int timeoutMs)
{
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return AudioOutput::AlsaDefault;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Picture Warriors");
    bool ready = false;
    if (context
        && pa_context_connect(context, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) {
                ready = true;
                break;
            }
            // A FAILED or TERMINATED context ends the wait early, so a refused connection falls
            // back to ALSA without spending the whole timeout.
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            // One round of the loop, waiting no longer than the time left.
            if (pa_mainloop_prepare(loop, static_cast<int>(left.count()) * 1000) < 0 || pa_mainloop_poll(loop) < 0
                || pa_mainloop_dispatch(loop) < 0)
                break;
        }
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    return ready ? AudioOutput::SoundServer : AudioOutput::AlsaDefault;
}

const char* fluidSynthDriver(AudioOutput output)
{
    return output == AudioOutput::SoundServer ? "pulseaudio" : "alsa";
}

const char* canberraDriver(AudioOutput output)
{
    return output == AudioOutput::SoundServer ? "pulse" : "alsa";
}

}  // namespace pw::music
