// The hit's bell: played through libcanberra where a device and the sound
// theme are there, and otherwise handed to the fallback (the X bell in the
// game) without a word on the terminal and without ever holding up the
// caller.
#include "AudioOutput.h"
#include "DesktopBell.h"
#include "MusicTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>

namespace pw {
namespace {

// Sets environment variables for the life of a test, then puts them back.
class Environment {
public:
    void set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value.c_str(), 1);
    }
    ~Environment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DesktopBell, FallsBackOnceForEachRingWhereNoSoundCanBePlayedAndPlaysWhereItCan)
{
    testing::ScratchFolder scratch;
    struct Case {
        const char* what;
        music::DesktopBell::Options options;
        bool plays;
    };
    // ALSA's "null" device takes any sound and plays it nowhere: a device
    // that works on every machine, sound card or not. libcanberra looks for
    // the freedesktop theme in a fixed place too, so a sound the theme does
    // not have stands for a machine without the theme: both fail alike.
    const Case cases[] = {
        {"a device and the theme's bell", {"alsa", "null", "bell"}, true},
        {"no such sound in any theme", {"alsa", "null", "pw-no-such-sound"}, false},
        {"no such device", {"alsa", "pw_no_such_device", "bell"}, false},
        {"no sound server", {"pulse", "", "bell"}, false},
        {"no driver of that name", {"pw_no_such_driver", "", "bell"}, false},
    };
    for (const Case& c : cases) {
        Environment env;
        env.set("PULSE_SERVER", "unix:" + scratch.path("no server here"));
        std::atomic<int> fallbacks{0};
        ::testing::internal::CaptureStderr();
        {
            music::DesktopBell bell(c.options, [&] { ++fallbacks; });
            for (int round = 0; round < 3; ++round) {
                bell.ring();
                bell.waitUntilIdle();
            }
        }
        EXPECT_EQ(c.plays ? 0 : 3, fallbacks.load()) << c.what;
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr()) << c.what;
    }
}

TEST(DesktopBell, AStormOfRingsAndClosingWithOnePendingNeitherHangNorCrash)
{
    std::atomic<int> fallbacks{0};
    {
        music::DesktopBell bell({"alsa", "pw_no_such_device"}, [&] { ++fallbacks; });
        for (int i = 0; i < 50; ++i) bell.ring();
        bell.waitUntilIdle();
        EXPECT_GE(fallbacks.load(), 1);
        bell.ring();  // left pending: the destructor must neither hang nor crash
    }
    {
        music::DesktopBell neverRung({}, [] {});
    }
}

TEST(AudioOutput, WithoutASoundServerTheChoiceIsAlsa)
{
    testing::ScratchFolder scratch;
    EXPECT_EQ(music::AudioOutput::AlsaDefault, music::chooseAudioOutput("unix:" + scratch.path("no server")));
}

}  // namespace
}  // namespace pw
