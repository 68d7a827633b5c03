// The terminal tool's command line: "--" and names starting with '-', names
// that are not UTF-8, --version, and the JSON outputs.
#include "DeriveWarrior.h"
#include "JsonWriter.h"
#include "PictureFiles.h"
#include "TextWidth.h"
#include "WarriorTypeTable.h"
#include "ToolRun.h"
#include "WarriorTool.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <unistd.h>

using namespace pw;

namespace {

QJsonObject parseObject(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    return doc.object();
}

// Runs each test in its own temporary folder, so relative names work.
class ToolInFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string previous = QDir::currentPath().toStdString();
    void SetUp() override { ASSERT_EQ(::chdir(dir.path().toLocal8Bit().constData()), 0); }
    void TearDown() override { ASSERT_EQ(::chdir(previous.c_str()), 0); }
    // Writes a picture under a plain name, then gives it the wanted bytes.
    std::string picture(const std::string& name, QRgb colour, PictureKind kind = PictureKind::Bmp)
    {
        const std::string plain = dir.path().toStdString() + "/plain." + extensionOf(kind);
        EXPECT_TRUE(writePicture(filledImage(9, 9, colour), kind, plain));
        EXPECT_EQ(std::rename(plain.c_str(), name.c_str()), 0) << name;
        return name;
    }
};

}  // namespace

TEST_F(ToolInFolder, DoubleDashEndsTheOptions)
{
    picture("-name.bmp", qRgb(10, 200, 30));
    picture("x.bmp", qRgb(200, 10, 30));
    const ToolRun refused = run({"duel", "-name.bmp", "x.bmp"});
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_NE(refused.err.find("unknown option '-name.bmp'"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("'--'"), std::string::npos) << "the message points to the way out";

    const ToolRun duel = run({"duel", "--seed", "3", "--", "-name.bmp", "x.bmp"});
    EXPECT_EQ(duel.status, kExitOk) << duel.err;
    EXPECT_EQ(duel.out, run({"duel", "./-name.bmp", "x.bmp", "--seed=3"}).out);
    // After "--" even an option's spelling is a file name.
    const ToolRun late = run({"duel", "x.bmp", "--", "--seed"});
    EXPECT_EQ(late.status, kExitBadPicture);
    EXPECT_NE(late.err.find("--seed: no such file"), std::string::npos) << late.err;

    for (const char* command : {"status", "explain"}) {
        const ToolRun r = run({command, "--", "-name.bmp"});
        EXPECT_EQ(r.status, kExitOk) << command << r.err;
        EXPECT_NE(r.out.find("-name.bmp"), std::string::npos);
    }
    // A lone "-" is a name, not an option.
    EXPECT_NE(run({"status", "-"}).err.find("-: no such file"), std::string::npos);
}

TEST_F(ToolInFolder, NamesThatAreNotUtf8OpenByTheirBytes)
{
    // Every reader, the one behind Qt (icons) included.
    const struct { const char* name; PictureKind kind; } cases[] = {
        {"\xff\xfe.bmp", PictureKind::Bmp},
        {"caf\xe9.jpg", PictureKind::Jpeg},
        {"\x80\x81.gif", PictureKind::Gif},
        {"icon\xc3.ico", PictureKind::Ico},
    };
    for (const auto& c : cases) {
        const std::string twin = picture(std::string("twin.") + extensionOf(c.kind), qRgb(40, 90, 160), c.kind);
        const std::string name = picture(c.name, qRgb(40, 90, 160), c.kind);
        const DeriveResult derived = DeriveWarrior(name);
        EXPECT_TRUE(derived.ok()) << extensionOf(c.kind) << ": " << derived.picture.reason;
        EXPECT_EQ(derived.status(), DeriveWarrior(twin).status());
        const ToolRun r = run({"status", name});
        EXPECT_EQ(r.status, kExitOk) << extensionOf(c.kind) << ": " << r.err;
        EXPECT_EQ(r.out.rfind(name + "から変換されたステータス", 0), 0u) << "the name is printed as given";

        const ToolRun json = run({"status", "--format", "json", name});
        ASSERT_EQ(json.status, kExitOk);
        // Stray bytes come back as \udcXX escapes, which read back as the bytes.
        const QString picture = parseObject(json.out)["picture"].toString();
        QByteArray bytes;
        for (QChar ch : picture)
            bytes += ch.unicode() >= 0xDC80 && ch.unicode() <= 0xDCFF ? QByteArray(1, char(ch.unicode() - 0xDC00))
                                                                      : QString(ch).toUtf8();
        EXPECT_EQ(bytes.toStdString(), name);
    }
}

TEST(WarriorToolVersion, PrintsTheGameVersion)
{
    const ToolRun r = run({"--version"});
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out, std::string("warrior (Picture Warriors) ") + PW_VERSION + "\n");
    EXPECT_NE(run({"--help"}).out.find("--version"), std::string::npos);
}

TEST_F(ToolInFolder, JsonCarriesWhatTheTextShows)
{
    const std::string a = picture("a.gif", qRgb(250, 120, 3), PictureKind::Gif);
    const std::string b = picture("b.bmp", qRgb(7, 77, 177));
    WarriorTypeTable table;
    table.build();
    const DeriveResult derived = DeriveWarrior(a);
    const WarriorStatus w = derived.status();

    const QJsonObject status = parseObject(run({"status", a, "--format=json"}).out);
    EXPECT_EQ(status["command"].toString(), "status");
    const QJsonObject warrior = status["warrior"].toObject();
    EXPECT_EQ(warrior["class"].toString().toStdString(), table.className(w.type));
    EXPECT_EQ(warrior["special_move"].toString().toStdString(), table.specialMoveName(w.type));
    const int fields[] = {w.type, w.level, w.hp, w.attack, w.defense, w.intelligence, w.agility};
    const char* names[] = {"type", "level", "hp", "attack", "defense", "intelligence", "agility"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(warrior[names[i]].toInt(-1), fields[i]) << names[i];

    const QJsonObject explain = parseObject(run({"explain", "--format", "json", a}).out);
    EXPECT_EQ(explain["width"].toInt(), 9);
    EXPECT_EQ(explain["sum"].toInt(), derived.derivation.sum);
    EXPECT_EQ(explain["type_key"].toInt(), derived.derivation.typeCode);
    const QJsonArray bytes = explain["bytes"].toArray();
    ASSERT_EQ(bytes.size(), 15);
    int sum = 0;
    for (const auto& v : bytes)
        sum += v.toInt();
    EXPECT_EQ(sum, explain["sum"].toInt());
    const QJsonArray samples = explain["samples"].toArray();
    ASSERT_EQ(samples.size(), 5);
    EXPECT_EQ(samples[1].toObject()["place"].toString(), "centre");
    EXPECT_EQ(samples[1].toObject()["colour"].toString(), "#FA7803");
    EXPECT_EQ(explain["before_bonus"].toObject()["attack"].toInt(), derived.derivation.base.attack);
    EXPECT_EQ(explain["warrior"].toObject()["attack"].toInt(), w.attack);

    // The duel's pages are the printed transcript, page by page.
    for (const char* seed : {"1", "2", "3", "4"}) {
        const ToolRun text = run({"duel", a, b, "--seed", seed});
        const ToolRun json = run({"duel", a, b, "--seed", seed, "--format", "json"});
        ASSERT_EQ(json.status, kExitOk) << json.err;
        const QJsonObject duel = parseObject(json.out);
        EXPECT_EQ(duel["seed"].toInteger(), std::stoll(seed));
        std::string rebuilt;
        for (const auto& page : duel["pages"].toArray()) {
            rebuilt += "\n";
            for (const auto& line : page.toArray())
                rebuilt += line.toString().toStdString() + "\n";
        }
        const QJsonArray players = duel["players"].toArray();
        ASSERT_EQ(players.size(), 2);
        EXPECT_EQ(players[0].toObject()["picture"].toString().toStdString(), a);
        EXPECT_EQ(players[1].toObject()["name"].toString(), "PLAYER2");
        rebuilt += "\n# PLAYER1 hp " + std::to_string(players[0].toObject()["hp_left"].toInt()) + ", PLAYER2 hp "
                   + std::to_string(players[1].toObject()["hp_left"].toInt()) + ", seed " + seed + "\n";
        EXPECT_EQ(rebuilt, text.out);
        // The last page names the winner, by knock-out or by decision.
        const QJsonArray last = duel["pages"].toArray().last().toArray();
        const QString winner = duel["winner"].toString();
        if (duel["decision"].toString() == "knock-out")
            EXPECT_EQ(last.last().toString(), winner + "の勝利です。おめでとう！");
        else
            EXPECT_EQ(last.last().toString(), "勝者：" + winner + "　判定勝ちです！！");
    }
    EXPECT_EQ(run({"duel", a, b, "--format", "xml"}).status, kExitUsage);
}

TEST(JsonWriter, QuotesEveryTextAsValidJson)
{
    const struct { std::string text; std::string quoted; } cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"a\nb\tc\x01\x7f", "\"a\\nb\\tc\\u0001\\u007f\""},
        {"聖騎士", "\"聖騎士\""},
        {"\xff", "\"\\udcff\""},
        {"\xc0\xaf", "\"\\udcc0\\udcaf\""},         // overlong '/'
        {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},  // an encoded surrogate
        {"\xe6\x88", "\"\\udce6\\udc88\""},          // cut short
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},  // a four-byte letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonWriter::quoted(c.text), c.quoted) << c.text;
}

TEST(TextWidth, JapaneseTakesTwoColumns)
{
    const struct { std::string text; int width; } cases[] = {
        {"", 0}, {"abc", 3}, {"聖騎士", 6}, {"ＰＬＡＹＥＲ", 12}, {"ｶﾅ", 2}, {"e\xcc\x81", 1}, {"\xff\xfe", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
    EXPECT_EQ(padRight("魔術師", 8), "魔術師  ");
    EXPECT_EQ(padLeft("7", 3), "  7");
}

TEST(TextWidth, TerminalTextShowsBytesThatAreNoLetterAsEscapes)
{
    const struct { std::string text; std::string shown; } cases[] = {
        {"photo 写真.jpg", "photo 写真.jpg"},
        {"caf\xe9.jpg", "caf\\xe9.jpg"},                    // Latin-1
        {"\xe6\x88.bmp", "\\xe6\\x88.bmp"},                // a letter cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                        // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},              // an encoded surrogate
        {"tab\there\x1b[31m", "tab\\x09here\\x1b[31m"},     // controls, an escape sequence
        {"\x7f\xc2\x9b", "\\x7f\\xc2\\x9b"},              // DEL, the C1 control CSI
        {"\xc2\xa0\xf0\x9f\x98\x80", "\xc2\xa0\xf0\x9f\x98\x80"},  // letters above them stay
    };
    for (const auto& c : cases) {
        const std::string shown = terminalText(c.text);
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(QString::fromUtf8(shown).toUtf8().toStdString(), shown) << "valid UTF-8";
    }
}
