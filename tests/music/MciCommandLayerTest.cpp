// The command strings of the music, carried out by the real synthesizer
// rendering offline: no audio device needed, and faster than real time.
#include "BattleTheme.h"
#include "MciCommandLayer.h"
#include "MusicTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pw {
namespace {

using testing::peak;

constexpr int kRate = 44100;
constexpr float kAudible = 0.01f;    // about -40 dB
constexpr float kSilent = 0.0005f;   // about -66 dB

class OfflineMusic : public ::testing::Test {
protected:
    static MciLayerOptions offline()
    {
        MciLayerOptions o;
        o.backend = music::AudioBackend::Offline;
        return o;
    }

    std::string status(const std::string& alias)
    {
        char reply[16];
        std::memset(reply, '#', sizeof reply);
        const int result = layer.send("status " + alias + " mode", reply, sizeof reply);
        return result == mci::kOk ? std::string(reply) : "error " + std::to_string(result);
    }

    // The loudest sample of the next stretch of sound.
    float renderPeak(const std::string& alias, double seconds)
    {
        std::vector<float> left, right;
        EXPECT_EQ(mci::kOk, layer.renderOffline(alias, static_cast<int>(seconds * kRate), left, right));
        return peak(left, right);
    }

    // Renders in steps until the piece reports "stopped"; the time it took,
    // or a negative number when it still plays after limit seconds.
    double renderUntilStopped(const std::string& alias, double limit, double step = 0.25)
    {
        for (int i = 0; i * step < limit; ++i) {
            if (status(alias) == "stopped") return i * step;
            renderPeak(alias, step);
        }
        return -1;
    }

    std::string openCommand(const std::string& path, const std::string& alias = "midifile")
    {
        return "open \"" + path + "\" type sequencer alias " + alias;
    }

    testing::ScratchFolder scratch;
    MciCommandLayer layer{offline()};
};

TEST_F(OfflineMusic, OurBattleThemeSoundsUntilStoppedAndAgainFromTheStart)
{
    ASSERT_EQ(mci::kOk, layer.send(openCommand(testing::sourceMusicFile()), nullptr, 0));
    EXPECT_EQ("stopped", status("midifile"));  // opened, not yet started
    EXPECT_LT(renderPeak("midifile", 0.5), kSilent);

    ASSERT_EQ(mci::kOk, layer.send("play midifile from 0", nullptr, 0));
    EXPECT_EQ("playing", status("midifile"));
    EXPECT_GT(renderPeak("midifile", 3.0), kAudible);
    EXPECT_EQ("playing", status("midifile"));

    ASSERT_EQ(mci::kOk, layer.send("stop midifile ", nullptr, 0));
    EXPECT_EQ("stopped", status("midifile"));
    renderPeak("midifile", 2.0);  // what is left of the reverberation
    EXPECT_LT(renderPeak("midifile", 1.0), kSilent);

    ASSERT_EQ(mci::kOk, layer.send("play midifile from 0", nullptr, 0));
    EXPECT_EQ("playing", status("midifile"));
    EXPECT_GT(renderPeak("midifile", 2.0), kAudible);

    ASSERT_EQ(mci::kOk, layer.send("close midifile", nullptr, 0));
    EXPECT_EQ(0u, layer.openCount());
    EXPECT_EQ("error 263", status("midifile"));
    std::vector<float> left, right;
    EXPECT_EQ(mci::kAliasNotOpen, layer.renderOffline("midifile", 64, left, right));
}

TEST_F(OfflineMusic, APieceThatPlayedToItsEndReportsStoppedAndStartsAgainFromZero)
{
    const std::string piece = scratch.write("short.mid", testing::shortPiece());
    ASSERT_EQ(mci::kOk, layer.send(openCommand(piece), nullptr, 0));
    ASSERT_EQ(mci::kOk, layer.send("play midifile from 0", nullptr, 0));

    EXPECT_GT(renderPeak("midifile", 0.25), kAudible);  // the note at the start
    renderPeak("midifile", 1.0);
    EXPECT_LT(renderPeak("midifile", 0.25), kAudible);  // its rest

    // From the middle of the rest, back to the note.
    ASSERT_EQ(mci::kOk, layer.send("play midifile from 0", nullptr, 0));
    EXPECT_GT(renderPeak("midifile", 0.25), kAudible);

    // A quarter second of it has played: the end comes 1.75 s later.
    const double endedAfter = renderUntilStopped("midifile", 10.0, 0.05);
    ASSERT_GE(endedAfter, 1.7) << "the two-second piece never reported its end";
    EXPECT_LE(endedAfter, 1.8);
    EXPECT_LT(renderPeak("midifile", 0.5), kSilent);

    // Only the note at the very beginning sounds, so sound now proves that
    // the piece began again from its first tick.
    ASSERT_EQ(mci::kOk, layer.send("play midifile from 0", nullptr, 0));
    EXPECT_EQ("playing", status("midifile"));
    EXPECT_GT(renderPeak("midifile", 0.25), kAudible);
    EXPECT_GE(renderUntilStopped("midifile", 10.0), 1.5);
}

// The answer follows the player's position: "stopped" as soon as the last
// event has played, while the last chord still rings, so the one-second
// check starts the loop again without waiting for the tail.
TEST_F(OfflineMusic, TheEndComesWithTheLastEventNotWithTheSilenceAfterIt)
{
    const std::string piece = scratch.write("chord.mid", testing::pieceEndingOnAChord());
    ASSERT_EQ(mci::kOk, layer.send(openCommand(piece), nullptr, 0));
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(mci::kOk, layer.send("play midifile from 0", nullptr, 0));
        EXPECT_EQ("playing", status("midifile")) << round;  // before the player has taken a step
        const double endedAfter = renderUntilStopped("midifile", 6.0, 0.02);
        EXPECT_GE(endedAfter, 1.98) << round;
        EXPECT_LE(endedAfter, 2.04) << round;
        EXPECT_GT(renderPeak("midifile", 0.05), kAudible) << round;  // the chord's release
        EXPECT_EQ("stopped", status("midifile")) << round;
    }
    // Stopped by hand at the very end: still "stopped", and silent at once.
    ASSERT_EQ(mci::kOk, layer.send("stop midifile ", nullptr, 0));
    EXPECT_EQ("stopped", status("midifile"));
}

TEST_F(OfflineMusic, SeveralAliasesPlayAndCloseIndependently)
{
    const std::string piece = scratch.write("short.mid", testing::shortPiece());
    ASSERT_EQ(mci::kOk, layer.send(openCommand(testing::sourceMusicFile(), "Theme"), nullptr, 0));
    ASSERT_EQ(mci::kOk, layer.send(openCommand(piece, "jingle"), nullptr, 0));
    EXPECT_EQ(mci::kAliasInUse, layer.send(openCommand(piece, "THEME"), nullptr, 0));
    EXPECT_EQ(2u, layer.openCount());

    ASSERT_EQ(mci::kOk, layer.send("PLAY theme FROM 0", nullptr, 0));  // names and keywords in any case
    EXPECT_EQ("playing", status("theme"));
    EXPECT_EQ("stopped", status("jingle"));

    ASSERT_EQ(mci::kOk, layer.send("close jingle", nullptr, 0));
    EXPECT_EQ(1u, layer.openCount());
    EXPECT_EQ("error 263", status("jingle"));
    EXPECT_EQ("playing", status("theme"));
    EXPECT_GT(renderPeak("theme", 2.0), kAudible);
}

TEST_F(OfflineMusic, UnknownAliasAnswers263ToEveryCommand)
{
    for (const char* command : {"play midifile from 0", "stop midifile ", "close midifile", "status midifile mode"})
        EXPECT_EQ(mci::kAliasNotOpen, layer.send(command, nullptr, 0)) << command;
}

TEST_F(OfflineMusic, BadCommandsAreRefusedAndChangeNothing)
{
    const std::string text = scratch.writeText("notes.mid", "this is only text, not music\n");
    const std::string cutHeader = scratch.write("cut header.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0});
    std::vector<std::uint8_t> theme = midi::composeBattleTheme();
    theme.resize(theme.size() / 2);
    const std::string cutTracks = scratch.write("cut tracks.mid", theme);
    const std::string blanks = scratch.path("F Wind.mid");
    std::filesystem::copy_file(testing::sourceMusicFile(), blanks);
    ASSERT_EQ(mci::kOk, layer.send(openCommand(testing::sourceMusicFile(), "open1"), nullptr, 0));

    struct Case {
        std::string command;
        int expected;
    };
    const Case cases[] = {
        {openCommand(scratch.path("missing.mid")), mci::kFileNotFound},
        {openCommand(""), mci::kFileNotFound},
        {openCommand(text), mci::kNotMidiFile},
        {openCommand(cutHeader), mci::kNotMidiFile},
        {openCommand(cutTracks), mci::kNotMidiFile},
        {openCommand(scratch.path("")), mci::kFileNotFound},  // a folder
        {"open " + blanks + " type sequencer alias midifile", mci::kBadWord},  // blanks need quotes
        {"open \"" + blanks + " type sequencer alias midifile", mci::kBadWord},  // quote left open
        {"open \"" + blanks + "\"type sequencer alias midifile", mci::kBadWord},
        {"open \"" + blanks + "\" alias midifile", mci::kBadWord},
        {"open \"" + blanks + "\" type sequencer alias", mci::kBadWord},
        {"open \"" + blanks + "\" type sequencer type sequencer", mci::kBadWord},
        {"open \"" + blanks + "\" type waveaudio alias midifile", mci::kUnsupported},
        {"pause open1", mci::kUnknownCommand},
        {"", mci::kUnknownCommand},
        {"   ", mci::kUnknownCommand},
        {"\"play\" open1 from 0", mci::kUnknownCommand},
        {"play open1", mci::kBadWord},
        {"play open1 from 0 wait", mci::kBadWord},
        {"play open1 from 5", mci::kUnsupported},
        {"stop", mci::kBadWord},
        {"close open1 now", mci::kBadWord},
        {"status open1", mci::kBadWord},
        {"status open1 position", mci::kUnsupported},
    };
    for (const Case& c : cases) {
        char reply[8] = "keep";
        EXPECT_EQ(c.expected, layer.send(c.command, reply, sizeof reply)) << c.command;
        EXPECT_STREQ("keep", reply) << c.command;
        EXPECT_EQ(1u, layer.openCount()) << c.command;
    }
    EXPECT_EQ("stopped", status("open1"));

    // The quoted form of the same path opens.
    EXPECT_EQ(mci::kOk, layer.send(openCommand(blanks), nullptr, 0));
    EXPECT_EQ(mci::kOk, layer.send("play midifile from 0", nullptr, 0));
    EXPECT_GT(renderPeak("midifile", 2.0), kAudible);
}

// Inside quotes "" is one quote character of the path, wherever it stands.
TEST_F(OfflineMusic, QuotesInAPathAreWrittenTwice)
{
    const std::vector<std::uint8_t> piece = testing::shortPiece();
    struct Case {
        std::string name;     // the file's real name
        std::string written;  // how it stands between the quotes
    };
    const Case cases[] = {
        {"say \"hi\".mid", "say \"\"hi\"\".mid"},
        {"\"", "\"\""},
        {"\"\"\"lead.mid", "\"\"\"\"\"\"lead.mid"},
        {"tail.mid\"", "tail.mid\"\""},
    };
    for (const Case& c : cases) {
        const std::string path = scratch.write(c.name, piece);
        const std::string folder = path.substr(0, path.size() - c.name.size());
        const std::string open = "open \"" + folder + c.written + "\" type sequencer alias midifile";
        ASSERT_EQ(mci::kOk, layer.send(open, nullptr, 0)) << open;
        ASSERT_EQ(mci::kOk, layer.send("play midifile from 0", nullptr, 0));
        EXPECT_GT(renderPeak("midifile", 0.25), kAudible) << c.name;
        ASSERT_EQ(mci::kOk, layer.send("close midifile", nullptr, 0));
    }
    // A lone quote inside is still a quote left open or glued to a word.
    const std::string lone = "open \"" + scratch.path("say \"hi.mid") + "\" type sequencer alias midifile";
    EXPECT_EQ(mci::kBadWord, layer.send(lone, nullptr, 0));
    EXPECT_EQ(mci::kFileNotFound, layer.send("open \"\" type sequencer alias midifile", nullptr, 0));  // empty
    EXPECT_EQ(0u, layer.openCount());
}

TEST_F(OfflineMusic, TheReplyIsCutToItsBuffer)
{
    ASSERT_EQ(mci::kOk, layer.send(openCommand(testing::sourceMusicFile()), nullptr, 0));

    char reply[12];
    std::memset(reply, '#', sizeof reply);
    EXPECT_EQ(mci::kReplyTooShort, layer.send("status midifile mode", reply, 4));
    EXPECT_EQ(std::string("sto\0########", 12), std::string(reply, 12));

    std::memset(reply, '#', sizeof reply);
    EXPECT_EQ(mci::kReplyTooShort, layer.send("status midifile mode", reply, 0));
    EXPECT_EQ(mci::kReplyTooShort, layer.send("status midifile mode", nullptr, 15));
    EXPECT_EQ(std::string(12, '#'), std::string(reply, 12));

    EXPECT_EQ(mci::kOk, layer.send("status midifile mode", reply, 8));  // "stopped" and its NUL fit exactly
    EXPECT_EQ(std::string("stopped\0####", 12), std::string(reply, 12));

    // The battle window's check: 16 blanks, length 15.
    char check[17] = "                ";
    EXPECT_EQ(mci::kOk, layer.send("status midifile mode", check, 15));
    EXPECT_STREQ("stopped", check);
    EXPECT_EQ(' ', check[15]);

    // Commands without a reply clear the buffer.
    std::memset(reply, '#', sizeof reply);
    EXPECT_EQ(mci::kOk, layer.send("play midifile from 0", reply, sizeof reply));
    EXPECT_EQ('\0', reply[0]);
}

TEST(MusicSetUp, MissingSoundFontOrAudioDeviceFailsTheOpenCleanly)
{
    testing::ScratchFolder scratch;
    const std::string notAFont = scratch.writeText("not a font.sf2", "RIFF but not really");
    // Cut short: the RIFF header promises more than the file holds.
    const std::string cutFont = scratch.writeText("cut.sf2", std::string("RIFF\x00\x10\0\0sfbkLIST", 16) + "junk");
    // Complete on the outside, junk inside (FluidSynth's fallback loader may
    // say so on the terminal).
    const std::string brokenFont = scratch.writeText("broken.sf2", std::string("RIFF\x0c\0\0\0sfbkLIST", 16) + "junk");
    const std::string goodFont = music::defaultSoundFontPaths().front();
    const std::string open = "open \"" + testing::sourceMusicFile() + "\" type sequencer alias midifile";
    auto offline = [](std::vector<std::string> fonts, bool background) {
        MciLayerOptions o;
        o.backend = music::AudioBackend::Offline;
        o.soundFontPaths = std::move(fonts);
        o.loadInBackground = background;
        return o;
    };

    // No file that even looks like a sound font: the open itself fails.
    for (bool background : {true, false}) {
        MciCommandLayer layer(offline({scratch.path("none.sf2"), scratch.path(""), notAFont, cutFont}, background));
        EXPECT_EQ(mci::kNoSoundFont, layer.send(open, nullptr, 0));
        EXPECT_EQ(0u, layer.openCount());
    }
    // One that looks right but does not load: found out at once when read in
    // the foreground; in the background the music stays silent and stopped.
    {
        MciCommandLayer layer(offline({brokenFont}, false));
        EXPECT_EQ(mci::kNoSoundFont, layer.send(open, nullptr, 0));
    }
    {
        MciCommandLayer layer(offline({brokenFont}, true));
        ASSERT_EQ(mci::kOk, layer.send(open, nullptr, 0));
        std::vector<float> left, right;
        ASSERT_EQ(mci::kOk, layer.renderOffline("midifile", 4410, left, right));
        EXPECT_LT(peak(left, right), kSilent);
        EXPECT_EQ(mci::kSynthFailure, layer.send("play midifile from 0", nullptr, 0));
        char reply[16] = "";
        EXPECT_EQ(mci::kOk, layer.send("status midifile mode", reply, sizeof reply));
        EXPECT_STREQ("stopped", reply);
    }
    // The first font that loads wins, in either way of reading it.
    for (bool background : {true, false}) {
        MciCommandLayer layer(offline({notAFont, brokenFont, goodFont}, background));
        ASSERT_EQ(mci::kOk, layer.send(open, nullptr, 0));
        ASSERT_EQ(mci::kOk, layer.send("play midifile from 0", nullptr, 0));
        std::vector<float> left, right;
        ASSERT_EQ(mci::kOk, layer.renderOffline("midifile", 2 * kRate, left, right));
        EXPECT_GT(peak(left, right), kAudible) << background;
    }

    // An audio device that no machine has, a driver FluidSynth does not know:
    // found out by the open itself in the foreground; in the background the
    // piece stays open, stopped and silent, and play says why. Not a word on
    // the terminal either way.
    for (const auto& [driver, device] : {std::pair<std::string, std::string>{"alsa", "pw_no_such_device"},
                                         {"no_such_driver", ""}}) {
        MciLayerOptions o;
        o.audioDriver = driver;
        o.audioDevice = device;
        o.loadInBackground = false;
        MciCommandLayer toDevice(o);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(mci::kNoAudioDevice, toDevice.send(open, nullptr, 0)) << driver;
        EXPECT_EQ(mci::kAliasNotOpen, toDevice.send("status midifile mode", nullptr, 0));
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr()) << driver;
    }
    {
        music::SynthOptions o;
        o.soundFontPaths = {goodFont};
        o.audioDriver = "alsa";
        o.audioDevice = "pw_no_such_device";
        music::OpenFailure failure = music::OpenFailure::SynthFailure;
        ::testing::internal::CaptureStderr();
        auto session = music::SynthSession::open(testing::sourceMusicFile(), o, failure);
        ASSERT_TRUE(session);
        EXPECT_EQ(music::OpenFailure::None, failure);
        EXPECT_FALSE(session->waitUntilLoaded());
        EXPECT_EQ(music::OpenFailure::NoAudioDevice, session->setUpFailure());
        EXPECT_FALSE(session->playFromStart());
        EXPECT_FALSE(session->playing());
        session.reset();
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    }
}

}  // namespace
}  // namespace pw
