// Warriors read once (`warrior read`) and played later (`league
// --warriors`): the same standings as a league that reads the pictures,
// whatever the slices; lines that are no warrior are listed, not played.
#include "PictureFiles.h"
#include "SwissSystem.h"
#include "ToolRun.h"
#include "WarriorLines.h"
#include "WarriorTool.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace pw;

namespace {

// Each test gets its own temporary directory, which is removed with the fixture.
class WarriorLines : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    // Qt writes names as UTF-8: the picture is renamed to the wanted bytes.
    std::string picture(const std::string& name, QRgb colour, PictureKind kind)
    {
        // One plain name per kind is reused. Each call writes it and then moves it away, so it
        // never still holds a picture from an earlier call.
        const std::string plain = path("plain." + std::string(extensionOf(kind)));
        EXPECT_TRUE(writePicture(filledImage(7, 5, colour), kind, plain));
        // Folders such as lib/a are created here because rename does not create missing parent
        // folders.
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        EXPECT_EQ(std::rename(plain.c_str(), path(name).c_str()), 0) << name;
        return path(name);
    }
    std::string file(const std::string& name, const std::string& text) const
    {
        // Binary mode writes the text to the file unchanged.
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
};

// On a parse failure this reports the text and returns an empty object, so later field checks fail
// rather than crash.
QJsonObject parseObject(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    return doc.object();
}

}  // namespace

TEST_F(WarriorLines, ReadThenPlayGivesTheStandingsOfTheLeague)
{
    const PictureKind kinds[] = {PictureKind::Bmp, PictureKind::Gif, PictureKind::Jpeg, PictureKind::Ico};
    // Pictures w0 to w4 go into lib/a and w5 to w8 into lib/b. Kinds cycle through the four
    // formats by i % 4, and each picture gets its own colour so the warriors differ.
    for (int i = 0; i < 9; ++i)
        picture(std::string(i < 5 ? "lib/a/" : "lib/b/") + "w" + std::to_string(i) + "." + extensionOf(kinds[i % 4]),
                qRgb(30 * i, 255 - 20 * i, 7 * i * i % 256), kinds[i % 4]);
    picture("lib/b/caf\xe9.bmp", qRgb(9, 99, 199), PictureKind::Bmp);  // a name that is not UTF-8
    // Together with the non-UTF-8 picture this gives ten readable pictures; the broken file must
    // be reported on standard error and left out.
    file("lib/a/broken.jpg", "not a picture at all");
    const std::string lib = path("lib");

    const ToolRun all = run({"read", lib, "--jobs", "2"});
    ASSERT_EQ(all.status, kExitOk) << all.err;
    EXPECT_NE(all.err.find("warrior: skipped " + path("lib/a/broken.jpg") + ": "), std::string::npos) << all.err;
    const std::vector<std::string> lines = linesOf(all.out);
    // There is one JSON line per readable picture: the nine named ones plus the non-UTF-8 one.
    ASSERT_EQ(lines.size(), 10u);
    for (const std::string& line : lines) {
        const QJsonObject o = parseObject(line);
        const WarriorLine parsed = parseWarriorLine(line);
        ASSERT_EQ(parsed.error, "") << line;
        struct stat st {};
        // stat succeeds only if the path parsed back from the line holds exactly the bytes of the
        // file's name.
        ASSERT_EQ(::stat(parsed.picture.c_str(), &st), 0) << "the path's bytes come back: " << parsed.picture;
        // The size and modification time recorded in each line must match the file on disk.
        EXPECT_EQ(o["size"].toInteger(), st.st_size);
        EXPECT_EQ(o["mtime"].toInteger(), st.st_mtim.tv_sec);
        EXPECT_TRUE(o["warrior"].toObject().contains("class"));
    }
    // Read in two slices, the second also named in a file of its own and
    // given twice: later lines for the same picture replace earlier ones.
    const ToolRun a = run({"read", path("lib/a")}), b = run({"read", path("lib/b")});
    // Slice B starts with a blank line and repeats every line, so both blank lines and duplicate
    // pictures are exercised.
    const std::string whole = file("all.jsonl", all.out), sliceA = file("a.jsonl", a.out),
                      sliceB = file("b.jsonl", "\n" + b.out + b.out);

    for (const char* schedule : {"round-robin", "swiss"}) {
        SCOPED_TRACE(schedule);
        // Using the same seed in every run makes the three leagues comparable.
        const std::vector<std::string> common = {"league", "--seed", "12", "--format", "json", "--schedule", schedule};
        auto league = [&](std::vector<std::string> tail) {
            std::vector<std::string> args = common;
            args.insert(args.end(), tail.begin(), tail.end());
            const ToolRun r = run(args);
            EXPECT_EQ(r.status, kExitOk) << r.err;
            return parseObject(r.out);
        };
        // This league reads the pictures themselves, and its results are the reference.
        const QJsonObject pictures = league({lib});
        const QJsonObject fromLines = league({"--warriors", whole});
        // The slices are given in reverse order with a single job, so the standings must not
        // depend on file order or job count.
        const QJsonObject fromSlices = league({"--warriors", sliceB, "--warriors", sliceA, "--jobs", "1"});
        ASSERT_EQ(pictures["standings"].toArray().size(), 10);
        EXPECT_EQ(fromLines["standings"], pictures["standings"]);
        EXPECT_EQ(fromSlices["standings"], pictures["standings"]);
        // The whole-file league must also play the same matches and skip nothing.
        EXPECT_EQ(fromLines["matches"], pictures["matches"]);
        EXPECT_EQ(fromLines["skipped"].toArray().size(), 0);
    }
}

TEST_F(WarriorLines, LinesThatAreNoWarriorAreListed)
{
    // A complete valid line; each bad case below changes one part of it through with().
    const std::string good =
        R"({"picture": "/p/one.jpg", "size": 5, "mtime": 1, "warrior": {"class": "戦士", "type": 1, "level": 7, )"
        R"("hp": 2141, "attack": 424, "defense": 400, "intelligence": 300, "agility": 200, "special_move": "x"}})";
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    // Each reason is a fragment that must appear in the matching skip message.
    const struct { std::string line; const char* reason; } bad[] = {
        {"{\"picture\": ", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {with(R"("picture": "/p/one.jpg")", R"("path": "/p/one.jpg")"), "no \"picture\""},
        {with(R"("/p/one.jpg")", R"("/p/\ud800.jpg")"), "no file name"},     // a lone surrogate
        {with(R"("/p/one.jpg")", R"("/p/\u0000.jpg")"), "no file name"},
        {with(R"("warrior": {)", R"("fighter": {)"), "no \"warrior\""},
        {with(R"("type": 1)", R"("type": 10)"), "\"type\""},
        {with(R"("level": 7)", R"("level": 7.5)"), "\"level\""},
        {with(R"("hp": 2141)", R"("hp": -1)"), "\"hp\""},
        {with(R"("attack": 424)", R"("attack": "424")"), "\"attack\""},
        {with(R"("defense": 400, )", ""), "\"defense\""},
        {with(R"("agility": 200)", R"("agility": 99999)"), "\"agility\""},
    };
    std::string text = good + "\n\n";
    for (const auto& b : bad)
        text += b.line + "\n";
    // The same picture again, stronger: the later line counts.
    text += with(R"("level": 7)", R"("level": 9)") + "\n";
    text += R"({"picture": "/p/caf\udce9.jpg", "warrior": {"type": 0, "level": 1, "hp": 1, "attack": 1, )"
            R"("defense": 1, "intelligence": 1, "agility": 1}})" "\n";
    const std::string lines = file("w.jsonl", text);

    std::vector<SkippedEntry> skipped;
    // A missing lines file is skipped rather than fatal, and is listed after all the bad lines.
    const std::vector<LeaguePicture> pictures = loadWarriorLines({lines, path("missing.jsonl")}, skipped);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].path, "/p/caf\xe9.jpg");
    EXPECT_EQ(pictures[1].path, "/p/one.jpg");
    // "/p/one.jpg" yields one warrior although it appears twice, and it takes level 9 from the
    // later line.
    EXPECT_EQ(pictures[1].warrior.level, 9);
    EXPECT_EQ(pictures[1].warrior.hp, 2141);
    EXPECT_EQ(pictures[1].warrior.type, 1);
    ASSERT_EQ(skipped.size(), std::size(bad) + 1);
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_EQ(skipped[i].path, lines + ":" + std::to_string(i + 3)) << "blank lines are counted, not listed";
        EXPECT_NE(skipped[i].reason.find(bad[i].reason), std::string::npos) << skipped[i].reason;
    }
    EXPECT_EQ(skipped.back().path, path("missing.jsonl"));

    // The league lists them too, and plays the rest.
    const ToolRun league = run({"league", "--warriors", lines, "--seed", "1"});
    ASSERT_EQ(league.status, kExitOk) << league.err;
    EXPECT_NE(league.out.find("League of 2 pictures, round robin"), std::string::npos);
    EXPECT_NE(league.out.find(lines + ":4: not a JSON object"), std::string::npos) << league.out;
    // Usage: pictures or lines, not both; lines that give fewer than two.
    EXPECT_EQ(run({"league", "--warriors", lines, path("")}).status, kExitUsage);
    // A single valid line is too few for a league; it fails as a bad picture, not as a usage
    // error.
    EXPECT_EQ(run({"league", "--warriors", file("one.jsonl", good)}).status, kExitBadPicture);
    EXPECT_EQ(run({"read"}).status, kExitUsage);
    EXPECT_EQ(run({"read", path("nothing-here")}).status, kExitBadPicture);
}

TEST_F(WarriorLines, BigLeaguesPlayASwissSystemUnlessAskedOtherwise)
{
    // One line more than a round robin takes by default.
    std::string text;
    // The <= produces kRoundRobinLimit + 1 lines. Types cycle through 0 to 9, and hit points and
    // agility vary so the warriors differ.
    for (std::size_t i = 0; i <= kRoundRobinLimit; ++i)
        text += R"({"picture": "/big/)" + std::to_string(i) + R"(.jpg", "warrior": {"type": )" + std::to_string(i % 10)
                + R"(, "level": 5, "hp": )" + std::to_string(900 + i % 700) + R"(, "attack": 300, "defense": 250, )"
                + R"("intelligence": 200, "agility": )" + std::to_string(100 + i % 300) + "}}\n";
    const std::string lines = file("big.jsonl", text);
    const ToolRun big = run({"league", "--warriors", lines, "--seed", "4", "--format", "csv"});
    ASSERT_EQ(big.status, kExitOk) << big.err;
    // Without --schedule or --rounds the league switches to the Swiss system with the default
    // number of rounds, and announces this on standard error.
    const std::uint32_t rounds = defaultSwissRounds(kRoundRobinLimit + 1);
    EXPECT_NE(big.err.find("Swiss system, " + std::to_string(rounds) + " rounds"), std::string::npos) << big.err;
    // The CSV output has one row per warrior plus one more line.
    EXPECT_EQ(linesOf(big.out).size(), kRoundRobinLimit + 2);
    const ToolRun fewRounds = run({"league", "--warriors", lines, "--seed", "4", "--rounds", "2", "--format", "json"});
    // Each round pairs warriors two by two, so n warriors play n / 2 matches per round, rounded
    // down; two rounds give twice that.
    EXPECT_EQ(parseObject(fewRounds.out)["matches"].toInt(), int(2 * ((kRoundRobinLimit + 1) / 2)));
}
