// What PlayBGM and the one-second check send, seen through a recording
// sender, and the loop they make with the real synthesizer rendering offline.
#include "AppFolder.h"
#include "MciCommandLayer.h"
#include "Module_PlayBGM.h"
#include "MusicTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pw {
namespace {

// One recorded call to the sender. replyBuffer is "<null>" when no buffer was passed, so the
// expectations can tell a missing buffer from an empty one. The defaulted == lets whole vectors of
// calls be compared at once.
struct Sent {
    std::string command;
    std::string replyBuffer;  // what the buffer held when the command was sent
    int replyLength;
    bool operator==(const Sent&) const = default;
};

// gtest prints through this when an EXPECT_EQ on vectors of Sent fails, showing the command, the
// buffer and the length.
std::ostream& operator<<(std::ostream& os, const Sent& s)
{
    return os << '[' << s.command << "] buffer [" << s.replyBuffer << "] length " << s.replyLength;
}

// Records every command; the status query is answered from a script.
class RecordedMusic : public ::testing::Test {
protected:
    std::vector<Sent> sent;
    // The buffer's text is recorded before any answer is written, so it shows what the caller
    // prepared. Only "status midifile mode" returns statusResult, and every other command returns
    // 0. strncpy is bounded by length, so with length 15 a 16-character reply such as "Stopped and
    // more" is copied without a NUL.
    const MciSender sender = [this](const std::string& command, char* reply, int length) {
        sent.push_back({command, reply ? std::string(reply) : std::string("<null>"), length});
        if (command == "status midifile mode" && reply && statusResult == 0)
            std::strncpy(reply, statusReply.c_str(), static_cast<std::size_t>(length));
        return command == "status midifile mode" ? statusResult : 0;
    };
    // The script for the next status query; each case sets both fields before calling the check.
    int statusResult = 0;
    std::string statusReply;
};

TEST_F(RecordedMusic, PlayBGMClosesWhatWasOpenThenOpensTheQuotedPathAndPlays)
{
    PlayBGM("/home/player/Picture Warriors/F_Wind.mid", sender);
    // Stop and close come first, then the open with the path in quotes, then play from 0; none of
    // them passes a reply buffer.
    const std::vector<Sent> expected{
        {"stop midifile ", "<null>", 0},
        {"close midifile", "<null>", 0},
        {"open \"/home/player/Picture Warriors/F_Wind.mid\" type sequencer alias midifile", "<null>", 0},
        {"play midifile from 0", "<null>", 0},
    };
    EXPECT_EQ(expected, sent);

    sent.clear();
    // With an empty path only the stop and the close are sent.
    PlayBGM("", sender);
    EXPECT_EQ((std::vector<Sent>{{"stop midifile ", "<null>", 0}, {"close midifile", "<null>", 0}}), sent);

    // A quote in the path is written twice; everything else stays as it was.
    sent.clear();
    PlayBGM("/srv/the \"best\" games/F_Wind.mid", sender);
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ("open \"/srv/the \"\"best\"\" games/F_Wind.mid\" type sequencer alias midifile", sent[2].command);
}

TEST_F(RecordedMusic, TheCheckRestartsOnlyAPieceThatHasStopped)
{
    struct Case {
        int result;
        std::string reply;
        bool restarts;
    };
    // A nonzero result never restarts. On success the reply counts as stopped in any case and with
    // trailing text, while "stop" and "playing" do not.
    const Case cases[] = {
        {263, "", false},           // no music was started
        {0, "stopped", true},
        {0, "STOPPED", true},
        {0, "Stopped and more", true},
        {0, "playing", false},
        {0, "stop", false},
        {268, "", false},           // reply lost: the buffer keeps its blanks
    };
    for (const Case& c : cases) {
        sent.clear();
        statusResult = c.result;
        statusReply = c.reply;
        BGM_Check_Timer(sender);
        // Every check sends the same query with sixteen blanks and length 15, whatever the script
        // answers; a restart adds only a play from 0.
        std::vector<Sent> expected{{"status midifile mode", std::string(16, ' '), 15}};
        if (c.restarts) expected.push_back({"play midifile from 0", "<null>", 0});
        EXPECT_EQ(expected, sent) << c.result << " " << c.reply;
    }
}

// The commands sent to an offline layer: the whole loop with real sound.
class LoopedMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        MciLayerOptions o;
        o.backend = music::AudioBackend::Offline;
        // Each test gets a fresh offline layer, so openCount starts at zero and no audio device is
        // touched.
        layer = std::make_unique<MciCommandLayer>(o);
    }

    std::string mode()
    {
        char reply[16] = "";
        // Any failure, for example 263 once the alias is closed, reads as "not open".
        return layer->send("status midifile mode", reply, sizeof reply) == 0 ? reply : "not open";
    }
    float render(double seconds)
    {
        std::vector<float> l, r;
        EXPECT_EQ(0, layer->renderOffline("midifile", static_cast<int>(seconds * 44100), l, r));
        return testing::peak(l, r);
    }

    testing::ScratchFolder scratch;
    std::unique_ptr<MciCommandLayer> layer;
    // Sends PlayBGM and the check through this test's layer rather than the process-wide
    // mciSendString.
    const MciSender sender = [this](const std::string& c, char* r, int n) { return layer->send(c, r, n); };
};

TEST_F(LoopedMusic, TheCheckStartsThePieceAgainAfterItsEnd)
{
    const std::string piece = scratch.write("short piece.mid", testing::shortPiece());
    PlayBGM(piece, sender);
    ASSERT_EQ("playing", mode());

    EXPECT_GT(render(0.25), 0.01f);
    // Renders at most ten seconds, a quarter second at a time, until the two-second piece reports
    // its end.
    for (int quarter = 0; mode() == "playing" && quarter < 40; ++quarter) render(0.25);
    ASSERT_EQ("stopped", mode()) << "the two-second piece never reported its end";
    EXPECT_LT(render(0.25), 0.0005f);

    // The check finds "stopped" and sends play from 0; shortPiece sounds only at its start, so the
    // sound that follows proves the restart.
    BGM_Check_Timer(sender);
    EXPECT_EQ("playing", mode());
    EXPECT_GT(render(0.25), 0.01f);  // the opening note: it began again from the start

    PlayBGM("", sender);
    EXPECT_EQ("not open", mode());
    EXPECT_EQ(0u, layer->openCount());
}

TEST_F(LoopedMusic, AGameFolderWithBlanksStillGetsItsMusic)
{
    const std::string inFolderWithBlanks = scratch.path("F_Wind.mid");
    std::filesystem::copy_file(testing::sourceMusicFile(), inFolderWithBlanks);
    PlayBGM(inFolderWithBlanks, sender);
    EXPECT_EQ("playing", mode());
    EXPECT_GT(render(2.0), 0.01f);
    PlayBGM(inFolderWithBlanks, sender);  // a second match: the first device is closed first
    EXPECT_EQ(1u, layer->openCount());
}

TEST_F(LoopedMusic, AGameFolderWithQuotesStillGetsItsMusic)
{
    // The folder name holds quotes, one of them right before the separator, so the doubling has to
    // work at the end of a path component too.
    const std::string folder = scratch.path("say \"fight\" \"");
    std::filesystem::create_directories(folder);
    const std::string music = folder + "/F_Wind.mid";
    std::filesystem::copy_file(testing::sourceMusicFile(), music);
    PlayBGM(music, sender);
    EXPECT_EQ("playing", mode());
    EXPECT_GT(render(2.0), 0.01f);
}

TEST(RealMusicLayer, AMissingMusicFileLeavesTheMatchSilentAndTheCheckIdle)
{
    // With the default sender a missing file fails the open, so the check's query gets 263 and
    // starts nothing.
    PlayBGM(AppFolder() + "no such music.mid");
    BGM_Check_Timer();
    EXPECT_EQ(mci::kAliasNotOpen, mciSendString("status midifile mode", nullptr, 0));
    PlayBGM("");
}

}  // namespace
}  // namespace pw
