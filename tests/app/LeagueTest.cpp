// Leagues: standings that follow the rules, the same for any number of
// workers and any order of the arguments, bad entries listed, not fatal.
#include "DeriveWarrior.h"
#include "League.h"
#include "PictureFiles.h"
#include "PictureSearch.h"
#include "ProgressLine.h"
#include "Standings.h"
#include "DenseRatingFit.h"
#include "StrengthRating.h"
#include "TextWidth.h"
#include "ToolRun.h"
#include "WarriorTool.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace pw;

namespace {

// Every draw gives the highest number it may: no special move and no
// evasion for these warriors, and every blow does the most a normal blow can.
struct HighestDice : RandomSource {
    // If draw(n) picks from 0 to n-1, always returning the top of the range lets expectedMatch
    // work out every match by arithmetic alone.
    int draw(int n) override { return n - 1; }
};

// What the rules give with those dice, worked out blow by blow counts:
// the quicker warrior opens (PLAYER1 on equal agility), blows alternate, and
// after 20 turns the remaining hit points decide (PLAYER1 on a tie).
int strongestBlow(const WarriorStatus& a, const WarriorStatus& d)
{
    // Damage at top dice: attack minus nine tenths of defence (integer division), doubled, plus
    // 49; below 20 it becomes 23. E.g. attack 483 against defence 410: 9*410/10 = 369, (483 -
    // 369)*2 + 49 = 277.
    const int damage = (a.attack - 9 * d.defense / 10) * 2 + 49;
    return damage < 20 ? 23 : damage;
}
std::pair<int, bool> expectedMatch(const WarriorStatus& p1, const WarriorStatus& p2)
{
    const WarriorStatus w[2] = {p1, p2};
    int blows[2];
    for (int s = 0; s < 2; ++s) {
        const int d = strongestBlow(w[s], w[1 - s]);
        // Ceiling division gives the blows needed to bring the other's hp to zero or below; e.g.
        // hp 1964 at 277 a blow needs (1964 + 276)/277 = 8 blows.
        blows[s] = (w[1 - s].hp + d - 1) / d;
    }
    // The opener is the faster warrior, index 0 (PLAYER1) when agility is equal.
    const int opener = p1.agility < p2.agility ? 1 : 0, other = 1 - opener;
    // The opener lands each of its blows first, so it wins by knock-out when it needs no more
    // blows than the other and no more than 20. Otherwise the other wins by knock-out if it needs
    // at most 20.
    if (blows[opener] <= 20 && blows[opener] <= blows[other])
        return {opener, true};
    if (blows[other] <= 20)
        return {other, true};
    // Neither finishes within 20 turns, so both took 20 top blows; higher remaining hp wins,
    // PLAYER1 on a tie, and false marks the win as a decision.
    const int hp1 = p1.hp - 20 * strongestBlow(p2, p1), hp2 = p2.hp - 20 * strongestBlow(p1, p2);
    return {hp1 >= hp2 ? 0 : 1, false};
}

// Builds 9x9 one-colour pictures under a temporary folder, creating subfolders as needed, so tests
// can lay out trees of mixed formats.
class LeagueFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    std::string picture(const std::string& name, QRgb colour, PictureKind kind = PictureKind::Bmp)
    {
        const std::string p = path(name);
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        EXPECT_TRUE(writePicture(filledImage(9, 9, colour), kind, p));
        return p;
    }
};

// A parse failure is recorded with its message and the text; the object returned is then empty.
QJsonObject parseObject(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    return doc.object();
}

}  // namespace

// Each case derives its three warriors, predicts every match with expectedMatch, then checks that
// holdLeague under HighestDice gives those wins, knock-outs and shared ranks.
TEST_F(LeagueFolder, ScriptedDiceGiveTheStandingsTheRulesImply)
{
    struct Case {
        const char* title;
        std::vector<Rgb> colours;
        bool timeOuts;      // some matches go to a decision
        bool sharedRank;    // two pictures end level
    };
    const Case cases[] = {
        // Colours as the rules read them: red in the low byte.
        {"time-outs", {0x750c6e, 0x659aa4, 0x405f69}, true, false},
        {"equal agility", {0x16ebbe, 0xb43b3b, 0x38d901}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir folder;
        std::vector<std::string> files;
        std::map<std::string, WarriorStatus> warriors;
        for (std::size_t i = 0; i < c.colours.size(); ++i) {
            files.push_back(folder.path().toStdString() + "/w" + std::to_string(i) + ".bmp");
            const Rgb rgb = c.colours[i];
            // Rgb keeps red in the low byte, so its bytes are unpacked low to high into qRgb's
            // red, green and blue; e.g. 0x750c6e gives red 0x6e, green 0x0c, blue 0x75.
            const QRgb colour = qRgb(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
            ASSERT_TRUE(writePicture(filledImage(9, 9, colour), PictureKind::Bmp, files.back()));
            warriors[files.back()] = DeriveWarrior(files.back()).status();
            // expectMatch assumes no special move; an intelligence of 2199 or more would let one
            // fire with these dice and make the prediction wrong.
            ASSERT_LT(warriors[files.back()].intelligence, 2199) << "a special move would fire";
        }
        std::map<std::string, LeagueRecord> expected;
        int timeOuts = 0;
        // Every ordered pair plays, each picture once as PLAYER1 and once as PLAYER2: three
        // pictures give six pairings.
        for (const auto& [a, wa] : warriors)
            for (const auto& [b, wb] : warriors) {
                if (a == b)
                    continue;
                const auto [winner, knockOut] = expectedMatch(wa, wb);
                LeagueRecord& r = expected[winner == 0 ? a : b];
                r.wins += 2;  // two rounds
                r.knockOuts += knockOut ? 2 : 0;
                // A decision is counted once per ordered pair, not per round, because under fixed
                // dice both rounds replay the pairing the same way.
                timeOuts += knockOut ? 0 : 1;
            }
        EXPECT_EQ(timeOuts > 0, c.timeOuts);

        LeagueOptions options;
        options.arguments = {folder.path().toStdString()};
        options.rounds = 2;
        options.workers = 2;
        int sources = 0;
        // One dice source per match: 3 pictures x 2 opponents x 2 rounds = 12. The seed argument
        // is ignored because the dice are fixed.
        options.dice = [&sources](std::uint64_t) {
            ++sources;
            return std::make_unique<HighestDice>();
        };
        LeagueProgress progress;
        const LeagueOutcome outcome = holdLeague(options, &progress);
        EXPECT_EQ(sources, 12);
        EXPECT_EQ(outcome.matches, 12u);
        EXPECT_EQ(progress.matchesPlayed, 12u);
        ASSERT_EQ(outcome.pictures.size(), 3u);
        const std::vector<Standing> table = rankStandings(outcome);
        bool shared = false;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const Standing& s = table[i];
            const LeagueRecord& want = expected[s.picture->path];
            // Eight matches a picture: two opponents, both seats, two rounds; losses are the
            // matches not won.
            EXPECT_EQ(s.record.matches, 8u);
            EXPECT_EQ(s.record.wins, want.wins) << s.picture->path;
            EXPECT_EQ(s.record.knockOuts, want.knockOuts) << s.picture->path;
            EXPECT_EQ(s.losses, 8 - want.wins);
            if (i > 0) {
                EXPECT_GE(table[i - 1].record.wins, s.record.wins);
                EXPECT_GE(table[i - 1].rating, s.rating);
                const bool level = table[i - 1].record.wins == s.record.wins;
                // Level wins share the rank above; otherwise the rank is the 1-based position, so
                // ranks can skip, e.g. 1, 1, 3.
                EXPECT_EQ(s.rank, level ? table[i - 1].rank : int(i) + 1);
                shared = shared || level;
            }
        }
        EXPECT_EQ(shared, c.sharedRank);
        EXPECT_EQ(table[0].rank, 1);
    }
}

// For each schedule and format, runs with one worker, with two workers and the arguments reversed,
// and with three workers and a picture named both alone and within its folder. All outputs must
// agree byte for byte, so results cannot depend on thread timing, argument order or duplicate
// names.
TEST_F(LeagueFolder, SameOutputForAnyWorkersAndArgumentOrder)
{
    // Pictures of several kinds in a tree, one also named on its own.
    const std::string a = picture("team/a.bmp", qRgb(200, 30, 70));
    picture("team/b.gif", qRgb(20, 130, 170), PictureKind::Gif);
    picture("team/deep/c.jpg", qRgb(90, 90, 240), PictureKind::Jpeg);
    picture("team/deep/d.ico", qRgb(250, 250, 10), PictureKind::Ico);
    const std::string e = picture("e.bmp", qRgb(3, 200, 3));
    const std::string team = path("team");
    for (const auto& [schedule, format] : {std::pair{"round-robin", "table"}, {"round-robin", "csv"},
                                           {"round-robin", "json"}, {"swiss", "table"}, {"swiss", "csv"},
                                           {"swiss", "json"}}) {
        const std::vector<std::string> base = {"league", "--seed", "99", "--rounds", "3", "--format", format,
                                               "--schedule", schedule};
        auto with = [&](std::vector<std::string> tail) {
            std::vector<std::string> args = base;
            args.insert(args.end(), tail.begin(), tail.end());
            return run(args);
        };
        const ToolRun one = with({"--jobs", "1", team, e});
        ASSERT_EQ(one.status, kExitOk) << one.err;
        const ToolRun two = with({"--jobs", "2", e, team});
        const ToolRun three = with({"--jobs=3", e, a, team});  // a is named twice
        EXPECT_EQ(two.out, one.out) << format << " " << schedule;
        EXPECT_EQ(three.out, one.out) << format << " " << schedule;
        EXPECT_EQ(two.err, one.err);
    }
    // Another seed plays other matches.
    const ToolRun seeded = run({"league", "--seed", "99", "--rounds", "3", "--format", "json", team, e});
    const ToolRun other = run({"league", "--seed", "100", "--rounds", "3", "--format", "json", team, e});
    EXPECT_NE(seeded.out, other.out);
    // A round robin of 5 pictures, each meeting 4 others, over 3 rounds: 60 matches.
    EXPECT_EQ(parseObject(seeded.out)["matches"].toInt(), 5 * 4 * 3);
    // Three Swiss rounds of five pictures: two matches and a bye each.
    const QJsonObject swiss =
        parseObject(run({"league", "--seed", "99", "--rounds", "3", "--schedule", "swiss", "--format", "json", team, e}).out);
    EXPECT_EQ(swiss["schedule"].toString(), "swiss");
    EXPECT_EQ(swiss["matches"].toInt(), 6);
    int byes = 0, matches = 0;
    for (const auto& s : swiss["standings"].toArray()) {
        byes += s.toObject()["byes"].toInt();
        matches += s.toObject()["matches"].toInt();
        // In a Swiss league a bye scores like a win.
        EXPECT_EQ(s.toObject()["score"].toInt(), s.toObject()["wins"].toInt() + s.toObject()["byes"].toInt());
    }
    // Five pictures leave one out each round, so 3 byes; each of the 6 matches is counted by both
    // its players, so 12.
    EXPECT_EQ(byes, 3);
    EXPECT_EQ(matches, 12);
}

// Builds a folder full of every entry the search should refuse, checks each reason searchPictures
// gives, then checks the league tool lists them, still plays the good pictures, and reports usage
// mistakes.
TEST_F(LeagueFolder, BadEntriesAreListedNotFatal)
{
    picture("pics/good1.bmp", qRgb(1, 2, 3));
    picture("pics/good2.gif", qRgb(200, 100, 0), PictureKind::Gif);
    std::ofstream(path("pics/notes.bmp")) << "not a picture";
    std::ofstream(path("pics/readme.txt")) << "ignored: no picture name";
    {
        const std::string jpeg = picture("pics/cut.jpg", qRgb(9, 9, 9), PictureKind::Jpeg);
        std::filesystem::resize_file(jpeg, 40);
    }
    ASSERT_EQ(::mkfifo(path("pics/pipe.gif").c_str(), 0600), 0);
    // A link to its own folder makes a loop for a recursive search.
    ASSERT_EQ(::symlink(".", path("pics/loop").c_str()), 0);
    ASSERT_EQ(::symlink("gone.bmp", path("pics/dead.bmp").c_str()), 0);
    // A second name for good1.bmp, to be reported as the same file rather than played twice.
    ASSERT_EQ(::symlink("good1.bmp", path("pics/same.bmp").c_str()), 0);
    // The picture inside is written before the folder loses its permissions, which stops the
    // folder being listed unless the test runs as root.
    std::filesystem::create_directories(path("pics/locked"));
    picture("pics/locked/hidden.bmp", qRgb(5, 5, 5));
    ::chmod(path("pics/locked").c_str(), 0);
    const bool canLock = ::access(path("pics/locked/hidden.bmp").c_str(), R_OK) != 0;  // root reads anyway

    const PictureSearch search = searchPictures({path("pics"), path("missing")});
    std::map<std::string, std::string> reasons;
    for (const SkippedEntry& e : search.skipped)
        reasons[e.path] = e.reason;
    EXPECT_EQ(reasons[path("missing")], "no such file or folder");
    EXPECT_EQ(reasons[path("pics/dead.bmp")], "broken symbolic link");
    EXPECT_EQ(reasons[path("pics/pipe.gif")], "not a regular file");
    EXPECT_NE(reasons[path("pics/loop")].find("loop"), std::string::npos) << reasons[path("pics/loop")];
    EXPECT_EQ(reasons[path("pics/same.bmp")], "the same file as " + path("pics/good1.bmp"));
    if (canLock) {
        EXPECT_NE(reasons[path("pics/locked")].find("cannot be searched"), std::string::npos);
    }
    // readme.txt has no picture extension, so it is only counted, while notes.bmp has one and is
    // listed as skipped.
    EXPECT_EQ(search.otherFiles, 1u);

    // The league runs while the folder is still locked; the line after restores mode 0700 so the
    // temporary folder can be removed.
    const ToolRun table = run({"league", "--seed", "1", path("pics"), path("missing")});
    ::chmod(path("pics/locked").c_str(), 0700);
    ASSERT_EQ(table.status, kExitOk) << table.err;
    // Skipped entries follow a 'Skipped' line; searching only from there keeps the standings out
    // of the check.
    const std::string listed = table.out.substr(table.out.find("\nSkipped"));
    for (const char* name : {"pics/notes.bmp", "pics/cut.jpg", "pics/pipe.gif", "pics/loop", "pics/dead.bmp",
                             "missing", "pics/same.bmp"})
        EXPECT_NE(listed.find(path(name) + ": "), std::string::npos) << name << "\n" << listed;
    EXPECT_NE(table.out.find("1 other file in the folders"), std::string::npos);

    // CSV keeps its standings clean and lists the rest on standard error.
    const ToolRun csv = run({"league", "--seed", "1", "--format", "csv", path("pics")});
    EXPECT_EQ(csv.status, kExitOk);
    // A header and one row per played picture: good1 and good2, plus hidden.bmp when the lock had
    // no effect.
    EXPECT_EQ(linesOf(csv.out).size(), canLock ? 3u : 4u);
    EXPECT_NE(csv.err.find("warrior: skipped " + path("pics/cut.jpg") + ": "), std::string::npos) << csv.err;

    // Fewer than two pictures is no league.
    const ToolRun lonely = run({"league", path("pics/good1.bmp"), path("pics/notes.bmp")});
    EXPECT_EQ(lonely.status, kExitBadPicture);
    EXPECT_NE(lonely.err.find("at least two pictures"), std::string::npos);
    EXPECT_NE(lonely.err.find(path("pics/notes.bmp")), std::string::npos);
    EXPECT_EQ(lonely.out, "");

    struct Usage { std::vector<std::string> args; const char* part; };
    const Usage usages[] = {
        {{"league"}, "pictures or folders"},
        {{"league", path("pics"), "--rounds", "0"}, "--rounds"},
        {{"league", path("pics"), "--jobs", "x"}, "--jobs"},
        {{"league", path("pics"), "--format", "xml"}, "table, csv or json"},
        {{"league", path("pics"), "--fast"}, "unknown option"},
    };
    // Each mistake exits with kExitUsage and names the option or the values expected.
    for (const Usage& u : usages) {
        const ToolRun r = run(u.args);
        EXPECT_EQ(r.status, kExitUsage) << u.part;
        EXPECT_NE(r.err.find(u.part), std::string::npos) << r.err;
    }
}

// Six pictures in one round robin give 30 matches, 10 a picture (5 opponents, both seats). Names
// holding blanks, commas, quotes and Japanese test quoting and alignment; red comes from each
// name's hash so the pictures differ. The table, JSON and CSV must agree field for field, and the
// ratings must match the dense reference fit.
TEST_F(LeagueFolder, JsonAndCsvCarryEveryFieldOfTheTable)
{
    // Names that need care: a blank, a comma, a quote, Japanese.
    for (const char* name : {"plain.bmp", "with blank.bmp", "a,b.bmp", "say \"x\".bmp", "戦士の写真.bmp"})
        picture(std::string("t/") + name, qRgb(std::uint8_t(std::hash<std::string>{}(name)), 90, 40));
    picture("t/bright.gif", qRgb(255, 255, 255), PictureKind::Gif);
    const std::vector<std::string> base = {"league", "--seed", "5", path("t"), "--format"};
    auto with = [&](const char* format) {
        std::vector<std::string> args = base;
        args.push_back(format);
        return run(args);
    };
    const ToolRun table = with("table"), json = with("json"), csv = with("csv");
    ASSERT_EQ(table.status, kExitOk) << table.err;

    const QJsonObject doc = parseObject(json.out);
    EXPECT_EQ(doc["command"].toString(), "league");
    EXPECT_EQ(doc["seed"].toInt(), 5);
    EXPECT_EQ(doc["pictures"].toInt(), 6);
    EXPECT_EQ(doc["matches"].toInt(), 30);
    const QJsonArray standings = doc["standings"].toArray();
    ASSERT_EQ(standings.size(), 6);

    // The table: a heading, a blank line, the column heads, then one row a picture.
    const std::vector<std::string> rows = linesOf(table.out);
    ASSERT_GE(rows.size(), 9u);
    EXPECT_EQ(rows[0], "League of 6 pictures, round robin, 1 round: 30 matches, seed 5");
    // Aligned: every line of the table is equally wide on a terminal.
    for (std::size_t i = 3; i < 9; ++i)
        EXPECT_EQ(displayWidth(rows[i]), displayWidth(rows[2])) << rows[i];
    // One CSV header line and one row per picture, in the same order as the JSON standings.
    const std::vector<std::string> csvRows = linesOf(csv.out);
    ASSERT_EQ(csvRows.size(), 7u);
    EXPECT_EQ(csvRows[0], "rank,picture,class,type,level,matches,wins,losses,knock_outs,win_rate,rating,score,byes");
    double ratingSum = 0;
    for (qsizetype i = 0; i < standings.size(); ++i) {
        const QJsonObject s = standings[i].toObject();
        const std::string picture = s["picture"].toString().toStdString();
        const std::string row = rows[std::size_t(3 + i)];
        char rate[32], rating[32];
        std::snprintf(rate, sizeof rate, "%.1f%%", 100 * s["win_rate"].toDouble());
        std::snprintf(rating, sizeof rating, "%.1f", s["rating"].toDouble());
        // Each field of the row, in order, as the JSON has it.
        const std::vector<std::string> fields = {
            std::to_string(s["rank"].toInt()), picture, s["class"].toString().toStdString(),
            std::to_string(s["level"].toInt()), std::to_string(s["matches"].toInt()),
            std::to_string(s["wins"].toInt()), std::to_string(s["losses"].toInt()),
            std::to_string(s["knock_outs"].toInt()), rate, rating};
        std::size_t at = 0;
        // Each field is searched from the end of the previous match, so the fields must appear in
        // this order within the row.
        for (const std::string& f : fields) {
            at = row.find(f, at);
            ASSERT_NE(at, std::string::npos) << f << " in " << row;
            at += f.size();
        }
        EXPECT_EQ(s["wins"].toInt() + s["losses"].toInt(), s["matches"].toInt());
        EXPECT_EQ(s["matches"].toInt(), 10);
        ratingSum += s["rating"].toDouble();
        // The CSV row holds the same, the picture quoted where it must be.
        const std::string csvRow = csvRows[std::size_t(1 + i)];
        EXPECT_EQ(csvRow.rfind(std::to_string(s["rank"].toInt()) + ",", 0), 0u) << csvRow;
        const bool quoted = picture.find_first_of(",\"") != std::string::npos;
        // The picture column starts right after 'rank,', opened by a quote mark when the name
        // holds a comma or a quote.
        EXPECT_EQ(csvRow.find(quoted ? "\"" + path("t/") : path("t/")), std::to_string(s["rank"].toInt()).size() + 1)
            << csvRow;
        EXPECT_NE(csvRow.find("," + std::to_string(s["type"].toInt()) + "," + std::to_string(s["level"].toInt())
                              + ",10," + std::to_string(s["wins"].toInt()) + ","),
                  std::string::npos)
            << csvRow;
    }
    // The league centres its ratings on 1500.
    EXPECT_NEAR(ratingSum / 6, 1500, 0.1);
    // The ratings the league used to print, from the whole Hessian.
    std::vector<std::uint64_t> wins;
    for (const auto& s : standings)
        wins.push_back(std::uint64_t(s.toObject()["wins"].toInt()));
    // Two games a pair: one round with each picture playing both seats.
    const std::vector<double> dense = reference::denseFitStrengths(wins, 2);
    double denseMean = 0;
    for (double d : dense)
        denseMean += 400 * std::log10(d) / double(dense.size());
    // The tolerance allows for the JSON rating's rounding to a tenth, up to 0.05.
    for (std::size_t i = 0; i < dense.size(); ++i)
        EXPECT_NEAR(standings[qsizetype(i)].toObject()["rating"].toDouble(), 400 * std::log10(dense[i]) - denseMean + 1500,
                    0.05 + 1e-9);
    EXPECT_EQ(doc["skipped"].toArray().size(), 0);
    EXPECT_NE(csv.err.find("league seed 5"), std::string::npos);
}

TEST_F(LeagueFolder, NamesThatAreNoTextKeepTheTableInLine)
{
    // Each of these bytes is shown one way by one terminal and another way
    // by the next: the table prints them as escapes and measures those.
    const std::string names[] = {"caf\xe9.bmp", "\xe6\x88.bmp", "tab\there.bmp", "c1\xc2\x9b.bmp", "名前.bmp"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // Qt writes names as UTF-8: the bytes are given afterwards.
        const std::string plain = picture("t/plain" + std::to_string(i) + ".bmp", qRgb(int(40 * i), 200, 90));
        ASSERT_EQ(std::rename(plain.c_str(), path("t/" + names[i]).c_str()), 0);
    }
    const ToolRun table = run({"league", "--seed", "3", path("t")});
    ASSERT_EQ(table.status, kExitOk) << table.err;
    const std::vector<std::string> rows = linesOf(table.out);
    ASSERT_GE(rows.size(), 8u);
    for (std::size_t i = 2; i < 8; ++i) {
        // Decoding as UTF-8 and re-encoding leaves valid UTF-8 unchanged and replaces invalid
        // bytes, so equality shows each row is valid UTF-8.
        EXPECT_EQ(QString::fromUtf8(rows[i]).toUtf8().toStdString(), rows[i]) << "valid UTF-8: " << rows[i];
        EXPECT_EQ(rows[i].find_first_of("\t\x1b"), std::string::npos) << rows[i];
        EXPECT_EQ(displayWidth(rows[i]), displayWidth(rows[2])) << rows[i];
    }
    // Bytes that are not valid UTF-8 and control characters, the tab among them, appear as \xNN
    // escapes, while the valid Japanese name prints as it is.
    for (const char* shown : {"/t/caf\\xe9.bmp", "/t/\\xe6\\x88.bmp", "/t/tab\\x09here.bmp", "/t/c1\\xc2\\x9b.bmp",
                              "/t/名前.bmp"})
        EXPECT_NE(table.out.find(shown), std::string::npos) << shown << "\n" << table.out;
}

namespace {

// A round robin of n pictures of Bradley–Terry strengths spread by `spread`
// (log strengths), every pair meeting g times: the results, pair by pair.
std::vector<Meeting> simulatedRoundRobin(std::size_t n, std::uint32_t g, double spread, std::uint32_t seed)
{
    // Log strengths are normal around 0 with spread as their standard deviation; the fixed seed
    // makes each case repeat with the same standard library.
    std::mt19937 random(seed);
    std::normal_distribution<double> logStrength(0, spread);
    std::vector<double> s(n);
    for (double& v : s)
        v = std::exp(logStrength(random));
    std::vector<Meeting> meetings;
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = i + 1; j < n; ++j) {
            // Each pair's wins are binomial over g games with chance s_i/(s_i + s_j); e.g.
            // strengths 2 and 1 give i a 2/3 chance each game.
            std::binomial_distribution<std::uint32_t> wins(g, s[i] / (s[i] + s[j]));
            meetings.push_back({i, j, g, wins(random)});
        }
    return meetings;
}

// Total wins per picture: the first side gets firstWins, the second the rest of the games.
std::vector<std::uint64_t> winsOf(std::size_t n, const std::vector<Meeting>& meetings)
{
    std::vector<std::uint64_t> wins(n);
    for (const Meeting& m : meetings) {
        wins[m.first] += m.firstWins;
        wins[m.second] += m.games - m.firstWins;
    }
    return wins;
}

// At the fit each picture's expected wins, the virtual opponent's one win
// and one loss included, are its real wins plus that one.
void expectLikelihoodEquationsMet(const std::vector<double>& strength, const std::vector<Meeting>& meetings)
{
    std::vector<double> expected(strength.size()), wins(strength.size());
    for (std::size_t i = 0; i < strength.size(); ++i) {
        // E.g. strength 3 gives 2*3/4 = 1.5 expected wins against the single virtual win credited.
        expected[i] = 2 * strength[i] / (strength[i] + 1);
        wins[i] = 1;
    }
    for (const Meeting& m : meetings) {
        const double p = strength[m.first] / (strength[m.first] + strength[m.second]);
        expected[m.first] += m.games * p;
        expected[m.second] += m.games * (1 - p);
        wins[m.first] += m.firstWins;
        wins[m.second] += m.games - m.firstWins;
    }
    // An absolute tolerance of 1e-6, so the fits must solve the equations tightly.
    for (std::size_t i = 0; i < strength.size(); ++i)
        ASSERT_NEAR(expected[i], wins[i], 1e-6) << "picture " << i;
}

}  // namespace

// For fixed win counts, the fitted strengths must meet the likelihood equations, ratings must be
// 400*log10 of strength centred on 1500, and rating order must follow win order.
TEST(StrengthRating, FitsTheResultsAndKeepsExtremesFinite)
{
    struct Case { std::vector<std::uint64_t> wins; std::uint64_t games; };
    const Case cases[] = {
        {{6, 3, 3, 0}, 2},          // one unbeaten, one winless
        {{5, 5}, 10},               // level
        {{36, 28, 20, 12, 4}, 10},  // a spread
        {{0}, 2},                   // alone
    };
    // A lone picture with no wins only has its virtual games: 2s/(s+1) = 1 gives s = 1 and rating
    // 1500.
    for (const Case& c : cases) {
        const std::vector<double> strength = fitStrengths(c.wins, c.games);
        const std::vector<double> rating = fitRatings(c.wins, c.games);
        const std::size_t n = c.wins.size();
        for (std::size_t i = 0; i < n; ++i) {
            // At the fit, each picture's expected wins (with the virtual
            // opponent's one win and one loss) are its real wins.
            double expected = 2 * strength[i] / (strength[i] + 1);
            for (std::size_t j = 0; j < n; ++j)
                if (j != i)
                    expected += double(c.games) * strength[i] / (strength[i] + strength[j]);
            // The +1 is the virtual win. The virtual loss keeps an unbeaten picture finite: as s
            // grows, its expected wins tend to its wins plus 2, past the wins plus 1 required.
            EXPECT_NEAR(expected, double(c.wins[i]) + 1, 1e-6);
        }
        double mean = 0;
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_TRUE(std::isfinite(rating[i]));
            mean += rating[i] / double(n);
            for (std::size_t j = 0; j < n; ++j) {
                // The chess scale: a 400-point gap is ten to one.
                EXPECT_NEAR(rating[i] - rating[j], 400 * std::log10(strength[i] / strength[j]), 1e-6);
                if (c.wins[i] > c.wins[j]) {
                    EXPECT_GT(rating[i], rating[j]);
                } else if (c.wins[i] == c.wins[j]) {
                    EXPECT_NEAR(rating[i], rating[j], 1e-9);
                }
            }
        }
        EXPECT_NEAR(mean, 1500, 1e-6);
    }
}

// fitStrengths, from win counts and from a list of meetings, must give ratings within 1e-3 points
// of the dense reference, first on the fixed cases and then on simulated leagues up to 300
// pictures.
TEST(StrengthRating, TheFitThatScalesGivesTheRatingsOfTheDenseFit)
{
    struct Case { std::size_t n; std::uint32_t games; double spread; };
    const Case cases[] = {
        {4, 2, 1.0}, {40, 2, 1.5}, {300, 2, 1.2},  // many distinct win counts
        {120, 20, 3.0},                             // far apart: near-certain results
        {60, 6, 0.0},                               // all alike
    };
    // The fixtures of the tests above, by their wins alone.
    const struct { std::vector<std::uint64_t> wins; std::uint64_t games; } fixtures[] = {
        {{6, 3, 3, 0}, 2}, {{5, 5}, 10}, {{36, 28, 20, 12, 4}, 10}, {{0}, 2}, {{8, 6, 4, 2, 0}, 2},
    };
    for (const auto& f : fixtures) {
        const std::vector<double> dense = reference::denseFitStrengths(f.wins, f.games);
        const std::vector<double> now = fitStrengths(f.wins, f.games);
        for (std::size_t i = 0; i < f.wins.size(); ++i)
            EXPECT_NEAR(400 * std::log10(now[i] / dense[i]), 0, 1e-3) << f.wins[i];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " pictures, " + std::to_string(c.games) + " games a pair");
        // Seeding with the league size gives each case its own repeatable results.
        const std::vector<Meeting> meetings = simulatedRoundRobin(c.n, c.games, c.spread, std::uint32_t(c.n));
        const std::vector<std::uint64_t> wins = winsOf(c.n, meetings);
        const std::vector<double> dense = reference::denseFitStrengths(wins, c.games);
        const std::vector<double> byWins = fitStrengths(wins, c.games);
        // The same league as the matches played, one strength a picture.
        const std::vector<double> played = fitStrengths(c.n, meetings);
        expectLikelihoodEquationsMet(byWins, meetings);
        expectLikelihoodEquationsMet(played, meetings);
        // Ratings from win counts and from the meeting list must agree, since a round robin's
        // meetings carry the same information as its win totals.
        const std::vector<double> ratings = fitRatings(wins, c.games), ratingsPlayed = fitRatings(c.n, meetings);
        for (std::size_t i = 0; i < c.n; ++i) {
            // Ratings are printed to a tenth of a point.
            ASSERT_NEAR(400 * std::log10(byWins[i] / dense[i]), 0, 1e-3) << i;
            ASSERT_NEAR(400 * std::log10(played[i] / dense[i]), 0, 1e-3) << i;
            ASSERT_NEAR(ratings[i], ratingsPlayed[i], 1e-3) << i;
        }
    }
}

TEST(StrengthRating, FitsScheduleThatAreNoRoundRobin)
{
    // A chain: 0 beat 1, 1 beat 2, 2 beat 3; 3 and 4 never met anybody
    // but each other, once each way.
    const std::vector<Meeting> chain = {{0, 1, 1, 1}, {1, 2, 1, 1}, {2, 3, 1, 1}, {3, 4, 2, 1}};
    const std::vector<double> strength = fitStrengths(5, chain);
    expectLikelihoodEquationsMet(strength, chain);
    EXPECT_GT(strength[0], strength[1]);
    EXPECT_GT(strength[1], strength[2]);
    EXPECT_GT(strength[2], strength[3]);
    // Sparse pairings of a big league, as a Swiss system plays them.
    std::mt19937 random(7);
    std::vector<Meeting> swiss;
    const std::uint32_t n = 2000;
    for (int round = 0; round < 12; ++round)
        for (std::uint32_t i = 0; i < n; i += 2) {
            // j lies an odd offset of 1 to 79 past i, wrapped at n, so each picture meets only a
            // few near neighbours.
            const std::uint32_t j = (i + 1 + 2 * std::uint32_t(random() % 40)) % n;
            // The first player wins two draws in three.
            if (j != i)
                swiss.push_back({i, j, 1, std::uint32_t(random() % 3 == 0 ? 0 : 1)});
        }
    expectLikelihoodEquationsMet(fitStrengths(n, swiss), swiss);
    // Nobody played: every picture is the virtual opponent's equal.
    const std::vector<double> ratings = fitRatings(3, {});
    for (double r : ratings)
        EXPECT_NEAR(r, 1500, 1e-9);
}

TEST(LeagueSeeds, EachMatchHasItsOwnSeed)
{
    // Equal arguments give an equal seed; swapping seats, changing the round, the league seed or
    // one picture each give another.
    const std::uint64_t s = matchSeed(7, "a.bmp", "b.bmp", 0);
    EXPECT_EQ(s, matchSeed(7, "a.bmp", "b.bmp", 0));
    for (std::uint64_t other : {matchSeed(7, "b.bmp", "a.bmp", 0), matchSeed(7, "a.bmp", "b.bmp", 1),
                                matchSeed(8, "a.bmp", "b.bmp", 0), matchSeed(7, "a.bmp", "c.bmp", 0)})
        EXPECT_NE(other, s);
}

TEST(ProgressLine, ShowsWhatIsDoneAndTheTimeLeft)
{
    LeagueProgress progress;
    progress.picturesTotal = 10;
    progress.picturesRead = 4;
    std::ostringstream err;
    // The line reads progress as the test changes it. text() is given the time, so every estimate
    // below is exact.
    ProgressLine line(err, true, progress);
    const auto start = ProgressLine::Clock::now();
    // 4 pictures in 2 s is 0.5 s each; the 6 left give about 3 s.
    EXPECT_EQ(line.text(start + std::chrono::seconds(2)), "pictures read 4 of 10, about 3 s left");
    progress.picturesRead = 10;
    progress.matchesTotal = 110;
    progress.matchesPlayed = 20;  // played before the line first saw them
    // No time left is shown: with no match counted since the line began there is no rate yet.
    EXPECT_EQ(line.text(start + std::chrono::seconds(3)), "pictures read 10 of 10, matches played 20 of 110");
    progress.matchesPlayed = 50;
    // From 20 matches at 3 s to 50 at 9 s is 30 in 6 s; the 60 left give about 12 s.
    EXPECT_EQ(line.text(start + std::chrono::seconds(9)),
              "pictures read 10 of 10, matches played 50 of 110, about 12 s left");
    // A Swiss system shows its round.
    progress.roundsTotal = 19;
    progress.round = 3;
    EXPECT_EQ(line.text(start + std::chrono::seconds(9)),
              "pictures read 10 of 10, round 3 of 19, matches played 50 of 110, about 12 s left");
    line.update();
    line.clear();
    // The ANSI erase-in-line sequence, ESC [ K, ends with 'K'.
    EXPECT_EQ(err.str().back(), 'K') << "the line is wiped before the results";
    std::ostringstream quiet;
    // A disabled line writes nothing on either update or clear.
    ProgressLine off(quiet, false, progress);
    off.update();
    off.clear();
    EXPECT_EQ(quiet.str(), "");
}
