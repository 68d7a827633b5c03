#include "DesktopBell.h"

#include "AudioOutput.h"
#include "SynthSession.h"

#include <canberra.h>
#include <dlfcn.h>

#include <cstdint>
#include <utility>

namespace pw::music {

namespace {

// libcanberra's ALSA driver plays each sound on a detached thread of its
// own, which may still be on its way out when the context is destroyed and
// libcanberra unloads the driver's module: that thread then crashes in code
// that is gone. Loaded once more here and marked never to be unloaded, the
// driver modules stay for the life of the process.
void keepDriverLoaded(const std::string& driver)
{
#ifdef PW_CANBERRA_MODULE_DIR
    static std::mutex once;
    std::lock_guard lock(once);
    const std::string module = std::string(PW_CANBERRA_MODULE_DIR) + "/libcanberra-" + driver + ".so";
    if (driver.find('/') == std::string::npos) dlopen(module.c_str(), RTLD_NOW | RTLD_NODELETE);
#else
    (void)driver;
#endif
}

}  // namespace

DesktopBell::DesktopBell(Options options, std::function<void()> cannotPlay)
    : options_(std::move(options)), cannotPlay_(std::move(cannotPlay))
{
}

DesktopBell::~DesktopBell()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    closeContext();
}

void DesktopBell::ring()
{
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void DesktopBell::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_ && soundingId_ == 0; });
}

void DesktopBell::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || quit_; });
        if (quit_) break;
        pending_ = false;
        busy_ = true;
        const std::uint32_t id = ++lastId_;
        const std::uint32_t previous = std::exchange(soundingId_, id);
        lock.unlock();
        // A bell still sounding is cut short: the new one starts now.
        if (previous && context_) ca_context_cancel(context_, previous);
        const bool started = play(id);
        lock.lock();
        if (!started) {
            if (soundingId_ == id) soundingId_ = 0;
            lock.unlock();
            if (cannotPlay_) cannotPlay_();
            lock.lock();
        }
        busy_ = false;
        idle_.notify_all();
    }
    busy_ = false;
    pending_ = false;
    idle_.notify_all();
}

// Called by libcanberra, on a thread of its own, when a bell has played to
// its end, was cut short or could not be played after all (ALSA finds out
// only there that the sound theme or the device is missing).
void DesktopBell::finished(ca_context*, std::uint32_t id, int error, void* data)
{
    auto* bell = static_cast<DesktopBell*>(data);
    bool report = false;
    {
        std::lock_guard lock(bell->mutex_);
        if (bell->soundingId_ != id) return;  // cut short by a later bell, or failed at the start
        bell->soundingId_ = 0;
        report = error != CA_SUCCESS && error != CA_ERROR_CANCELED;
    }
    bell->idle_.notify_all();
    if (report && bell->cannotPlay_) bell->cannotPlay_();
}

bool DesktopBell::play(std::uint32_t id)
{
    if (!context_) {
        // ALSA's own complaints (no sound card) stay off the terminal.
        quietAudioLibraries();
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return false;
        }
        const std::string driver =
            options_.driver.empty() ? canberraDriver(chooseAudioOutput()) : options_.driver;
        keepDriverLoaded(driver);
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Picture Warriors", CA_PROP_APPLICATION_ID,
                                "picture-warriors", nullptr);
        if (ca_context_set_driver(context_, driver.c_str()) != CA_SUCCESS
            || (!options_.device.empty() && ca_context_change_device(context_, options_.device.c_str()) != CA_SUCCESS)
            || ca_context_open(context_) != CA_SUCCESS) {
            closeContext();
            return false;
        }
    }
    ca_proplist* sound = nullptr;
    if (ca_proplist_create(&sound) != CA_SUCCESS) return false;
    ca_proplist_sets(sound, CA_PROP_EVENT_ID, options_.sound.c_str());
    ca_proplist_sets(sound, CA_PROP_EVENT_DESCRIPTION, "A warrior attacks");
    ca_proplist_sets(sound, CA_PROP_CANBERRA_CACHE_CONTROL, "volatile");
    const int result = ca_context_play_full(context_, id, sound, &DesktopBell::finished, this);
    ca_proplist_destroy(sound);
    if (result == CA_SUCCESS) return true;
    // Perhaps the sound server went away or a theme was removed: the next
    // ring looks for an output afresh.
    closeContext();
    return false;
}

void DesktopBell::closeContext()
{
    ca_context* context = std::exchange(context_, nullptr);
    if (context) ca_context_destroy(context);  // ends every bell still sounding
}

}  // namespace pw::music
