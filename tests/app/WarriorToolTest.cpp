/*
 * Drives the terminal tool in-process through run() and checks its commands. It covers the status
 * and explain commands on flat-coloured pictures, and the exit codes and messages for bad pictures
 * and wrong arguments. Seeded duel transcripts are replayed by checkDuelTranscript against
 * warriors derived directly from the same pictures. The fixture writes its pictures into a
 * temporary directory, and the last test corrupts a good transcript to show that the checker
 * rejects it.
 */
#include "DeriveWarrior.h"
#include "PictureFiles.h"
#include "StatusBoxText.h"
#include "TranscriptCheck.h"
#include "ToolRun.h"
#include "WarriorTool.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

using namespace pw;

namespace {

class WarriorTool : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path(const std::string& name) { return dir.path().toStdString() + "/" + name; }
    std::string picture(const std::string& name, const QImage& image, PictureKind kind = PictureKind::Bmp)
    {
        const std::string p = path(name);
        EXPECT_TRUE(writePicture(image, kind, p));
        return p;
    }
};

}  // namespace

TEST_F(WarriorTool, StatusPrintsTheStatusBoxWithThePathAsGiven)
{
    const std::string p = picture("black.bmp", filledImage(8, 8, qRgb(0, 0, 0)));
    // The "/./" must survive into the output, because the tool prints the path as given, not a
    // normalised one.
    const std::string given = dir.path().toStdString() + "/./black.bmp";
    const ToolRun r = run({"status", given});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, given + "から変換されたステータス\n\nタイプ：聖騎士タイプ\nレベル：7\n体　力：1964\n攻撃力：483\n"
                             "防御力：410\n知　力：378\n敏捷性：328\n必殺技：ファイスペース\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(WarriorTool, ExplainShowsEveryStepOfTheDerivation)
{
    const ToolRun r = run({"explain", picture("white.gif", filledImage(10, 6, qRgb(255, 255, 255)), PictureKind::Gif)});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only fragments are checked, so the wording around them may change freely.
    for (const char* part : {"size: 10 x 6 pixels", "c2 (upper right) at (7, 1): #FFFFFF = 16777215",
                             "bytes: 123 55 190 127 56 182 131 57 174 135 58 166 139 59 158", "S = 1810",
                             "level = S / 255 = 7", "type key = S mod 32 = 18", "type = 1 (戦士",
                             "before the class bonus: level 7, hp 2141, attack 424, defense 320",
                             "after the class bonus: level 7, hp 2141, attack 424, defense 400"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
}

TEST_F(WarriorTool, BadPicturesAndWrongUsage)
{
    const std::string text = path("notes.jpg");
    std::ofstream(text) << "hello";
    // Status 3 means a picture that cannot be read and status 2 a usage error; errPart is a
    // fragment of the expected message.
    struct Case { std::vector<std::string> args; int status; std::string errPart; };
    const std::vector<Case> cases = {
        {{"status", path("missing.bmp")}, 3, path("missing.bmp") + ": no such file"},
        {{"explain", dir.path().toStdString()}, 3, dir.path().toStdString() + ": "},
        {{"duel", text, text}, 3, text + ": "},
        {{}, 2, "no command"},
        {{"fight"}, 2, "unknown command"},
        {{"status"}, 2, "one picture"},
        {{"duel", text}, 2, "two pictures"},
        {{"duel", text, text, "--seed"}, 2, "--seed"},
        {{"duel", text, text, "--seed", "-4"}, 2, "seed"},
        {{"duel", text, text, "--seed", "12x"}, 2, "seed"},
        {{"duel", text, text, "--fast"}, 2, "unknown option"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.errPart;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
        // No error case writes anything to standard output.
        EXPECT_EQ(r.out, "");
        if (c.status == 3) {
            // A bad picture produces exactly one line on standard error.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"status", "explain", "duel", "--seed", "Exit status"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(WarriorTool, SeededDuelsFollowTheRulesAndRepeat)
{
    // Pictures of random noise give warriors of many types and strengths.
    std::mt19937 noise(2026);
    std::vector<std::string> pictures;
    std::vector<WarriorStatus> warriors;
    for (int i = 0; i < 14; ++i) {
        QImage image(9, 9, QImage::Format_RGB32);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                image.setPixel(x, y, qRgb(noise() % 256, noise() % 256, noise() % 256));
        pictures.push_back(picture("w" + std::to_string(i) + ".bmp", image));
        warriors.push_back(DeriveWarrior(pictures.back()).status());
    }
    WarriorTypeTable table;
    table.build();
    int knockOuts = 0, timeOuts = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        // Each seed picks a pair; for example, seed 1 gives pictures 1 and 8. With 14 pictures i
        // and j never coincide, because i = j would need 4 × seed ≡ 11 (mod 14), which has no
        // solution.
        const std::size_t i = seed % pictures.size(), j = (seed * 5 + 3) % pictures.size();
        const ToolRun r = run({"duel", pictures[i], pictures[j], "--seed", std::to_string(seed)});
        ASSERT_EQ(r.status, 0) << r.err;
        // The checker replays the rules using statuses derived outside the tool.
        ASSERT_EQ(checkDuelTranscript(r.out, warriors[i], warriors[j], table), "") << "seed " << seed << "\n" << r.out;
        // The closing line must end with the seed that was passed in.
        EXPECT_NE(r.out.find("seed " + std::to_string(seed) + "\n"), std::string::npos);
        (r.out.find("判定勝ち") != std::string::npos ? timeOuts : knockOuts)++;
        if (seed <= 5) {
            // The first five duels are run again and must print identical text.
            EXPECT_EQ(run({"duel", pictures[i], pictures[j], "--seed", std::to_string(seed)}).out, r.out);
        }
    }
    // Only knock-outs are required; the counts are printed but not checked.
    EXPECT_GT(knockOuts, 0);

    std::printf("%d knock-outs, %d time-outs\n", knockOuts, timeOuts);
}

TEST_F(WarriorTool, ArmouredWarriorsFightToTheTimeLimit)
{
    // This colour gives a level-6 warrior of type 0 whose attack cannot get
    // through its own defense: every normal blow does 20 to 23 damage.
    const std::string p = picture("armour.bmp", filledImage(5, 5, qRgb(0x7e, 0xc4, 0xbf)));
    const WarriorStatus w = DeriveWarrior(p).status();
    ASSERT_EQ(w.type, 0);
    ASSERT_GE(9 * w.defense / 10 - w.attack, 26);
    // 40 × 23 = 920, so even all forty normal blows of a full duel at top damage would not bring
    // the warrior down.
    ASSERT_GT(w.hp, 40 * 23);
    WarriorTypeTable table;
    table.build();
    for (int seed = 1; seed <= 5; ++seed) {
        // The warrior fights itself, so both sides share one status.
        const ToolRun r = run({"duel", p, p, "--seed", std::to_string(seed)});
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(checkDuelTranscript(r.out, w, w, table), "") << r.out;
        EXPECT_NE(r.out.find("時間切れにより、残りの体力で判定します。"), std::string::npos) << r.out;
    }
}

TEST(TranscriptCheck, CatchesABrokenTranscript)
{
    QTemporaryDir dir;
    const std::string p = dir.path().toStdString() + "/b.bmp";
    ASSERT_TRUE(writePicture(filledImage(4, 4, qRgb(0, 0, 0)), PictureKind::Bmp, p));
    std::ostringstream out, err;
    // The tool is called directly here so that its exact output can be edited below.
    ASSERT_EQ(runWarriorTool({"duel", p, p, "--seed", "11"}, out, err), 0);
    WarriorTypeTable table;
    table.build();
    const WarriorStatus w = DeriveWarrior(p).status();
    std::string text = out.str();
    ASSERT_EQ(checkDuelTranscript(text, w, w, table), "");
    const std::size_t turn2 = text.find("第 2 ターン");
    ASSERT_NE(turn2, std::string::npos);
    std::string wrongTurn = text;
    // Renumbering the second turn breaks that turn's header line.
    wrongTurn.replace(turn2, std::string("第 2").size(), "第 3");
    EXPECT_NE(checkDuelTranscript(wrongTurn, w, w, table), "");
    // A damage that does not add up to the closing hit points.
    const std::size_t damage = text.find("のダメージを受けた！");
    ASSERT_NE(damage, std::string::npos);
    std::string wrongDamage = text;
    // damage - 1 is the space before the damage text, so a 1 is appended to the first damage (for
    // example, 812 becomes 8121). The hit points then no longer agree with the rest of the
    // transcript.
    wrongDamage.insert(damage - 1, "1");
    EXPECT_NE(checkDuelTranscript(wrongDamage, w, w, table), "");
}
