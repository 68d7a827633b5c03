#pragma once
// Files the music tests play: a scratch folder whose name holds blanks, our
// F_Wind.mid and short pieces written on the spot.

#include "MidiWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pw::testing {

inline std::string sourceMusicFile() { return PW_SOURCE_MUSIC_FILE; }

// A folder "music tests <pid>/with blanks" under the system's temporary
// folder, removed again at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        root_ = std::filesystem::temp_directory_path() / ("music tests " + std::to_string(::getpid()));
        dir_ = root_ / "with blanks";
        std::filesystem::create_directories(dir_);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::string p = path(name);
        EXPECT_TRUE(midi::writeFile(p, bytes)) << p;
        return p;
    }
    std::string writeText(const std::string& name, const std::string& text) const
    {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::filesystem::path root_, dir_;
};

// One piano note of half a second at 120 beats a minute in a piece two
// seconds long (four quarters, 480 ticks each): sound right after a start
// means the piece began from its first tick.
inline std::vector<std::uint8_t> shortPiece()
{
    midi::Track t;
    t.tempo(0, 500000);
    t.program(0, 0, 0);
    t.note(0, 480, 0, 69, 110);
    t.endAt(4 * 480);
    return midi::encodeFile(1, 480, {t});
}

// A piece two seconds long (120 beats a minute) that ends on a held note:
// an organ chord from its second beat right up to its last tick, so sound
// rings on after the end while the organ's release dies away.
inline std::vector<std::uint8_t> pieceEndingOnAChord()
{
    midi::Track t;
    t.tempo(0, 500000);
    t.program(0, 0, 19);  // church organ: a loud, slow release
    for (int key : {60, 64, 67}) t.note(480, 3 * 480, 0, key, 110);
    t.endAt(4 * 480);
    return midi::encodeFile(1, 480, {t});
}

inline float peak(const std::vector<float>& left, const std::vector<float>& right)
{
    float p = 0.0f;
    for (float v : left) p = std::max(p, std::fabs(v));
    for (float v : right) p = std::max(p, std::fabs(v));
    return p;
}

}  // namespace pw::testing
