#pragma once
// The beep of a hit: the "bell" of the desktop's sound theme (the
// freedesktop theme's bell.oga on Debian), played through libcanberra to the
// same output as the music (see AudioOutput.h).
//
// ring() only hands the request to a thread of the bell's own and returns at
// once: opening the output, finding the sound and starting it never hold up
// the window thread. Rings that come while the thread is still busy are
// merged into one, and a new ring cuts the previous bell short, so beeps never
// queue up behind each other. When no sound can be played (no sound server
// and no device, no sound theme, no bell in it) the bell calls cannotPlay
// instead, from its own thread, once for each such ring; it prints nothing.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct ca_context;

namespace pw::music {

class DesktopBell {
public:
    struct Options {
        // libcanberra's driver ("pulse", "alsa") and device; with no driver
        // the sound server is used when one answers, otherwise ALSA.
        std::string driver;
        std::string device;
        // The sound theme's name of the sound. A machine without the theme
        // fails the same way as a name no theme has.
        std::string sound = "bell";
    };

    DesktopBell(Options options, std::function<void()> cannotPlay);
    ~DesktopBell();
    DesktopBell(const DesktopBell&) = delete;
    DesktopBell& operator=(const DesktopBell&) = delete;

    void ring();
    // Waits until every ring so far has been played to its end, cut short
    // or given up on.
    void waitUntilIdle();

private:
    void run();
    bool play(std::uint32_t id);  // on the bell's thread
    void closeContext();
    static void finished(ca_context*, std::uint32_t id, int error, void* bell);

    Options options_;
    std::function<void()> cannotPlay_;
    ca_context* context_ = nullptr;  // the bell's thread only

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::thread thread_;
    bool pending_ = false;
    bool busy_ = false;
    bool quit_ = false;
    std::uint32_t lastId_ = 0;     // each ring plays under an id of its own
    std::uint32_t soundingId_ = 0;  // the bell started last, until it has finished (0: none)
};

}  // namespace pw::music
